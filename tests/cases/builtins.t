# The string, numeric, bit, conversion, type, time, system and catalogue
# built-ins, and rand/srand with the program's own generator.

# ---------------------------------------------------------------- length, substr, case
vorn 'BEGIN { s = "hello"; print substr(s, 2), substr(s, 2, 3), substr(s, 0, 2), substr(s, -1, 3), substr(s, 1.9), substr(s, 2.9, 1.9) "|" substr(s, 6) "|" substr(s, 2, 0) "|" substr(s, 2, 100) }' => ello ell he hel hello e|||ello
vorn 'BEGIN { s = "hello"; print "[" substr(s, 2, -1) substr(s, 2, 0.5) substr("", 1) substr("", 0, 5) "]" }' => []
vorn 'BEGIN { nan = -log(-1); s = "hello"; print substr(s, nan, 2) "|" substr(s, 2, nan) "|" substr(s, 2, 1e10) "|" substr(s, 1e10) "|" substr(12345, 2, 3) }' 2>/dev/null => he||ello||234
vorn 'BEGIN { x = 12.50; a[1]; a[2]; a[3]; print length(x), length(a), length(), tolower("ABC-def"), toupper(1e3) }' => 4 3 0 abc-def 1000
echo 'hello world' | vorn '{ print length(), length, length($2), length(12345), length(1/4) }' => 11 11 5 5 4
printf 'A\344z\n' | vorn '{ print toupper($0) tolower($0) }' | od -An -c | tr -s ' ' =>  A 344 Z a 344 z \n
vorn 'BEGIN { s = "Hello, World! [@`{] ABCXYZ abcxyz 0123456789 \301\341Z"; print tolower(s) "|" toupper(s) }' | od -An -c | tr -s ' \n' '  '; echo =>  h e l l o , w o r l d ! [ @ ` { ] a b c x y z a b c x y z 0 1 2 3 4 5 6 7 8 9 301 341 z | H E L L O , W O R L D ! [ @ ` { ] A B C X Y Z A B C X Y Z 0 1 2 3 4 5 6 7 8 9 301 341 Z \n 
vorn 'function f(arr) { return length(arr) } BEGIN { x[1]; x[2]; print f(x), length(y) }' => 2 0

=== length of an array is fatal in POSIX mode
$ vorn --posix 'BEGIN { a[1]; print length(a) }'
2> vorn: cmd. line:1: fatal: length: received array argument
? 2

=== scalar built-ins refuse arrays
$ vorn 'BEGIN { a[1]; print substr(a, 1) }'
2> vorn: cmd. line:1: fatal: attempt to use array `a' in a scalar context
? 2

=== substr lint messages
$ vorn --lint 'BEGIN { s = substr("hello", 0, 2) substr("", 1) substr("abc", 5) substr("abc", 2, 10) substr("abc", 1.5, 1.5) substr("abc", 1, -1) substr("abc", 1, 5e9) }' 2>&1 | grep substr
> vorn: cmd. line:1: warning: substr: start index 0 is invalid, using 1
> vorn: cmd. line:1: warning: substr: source string is zero length
> vorn: cmd. line:1: warning: substr: start index 5 is past end of string
> vorn: cmd. line:1: warning: substr: length 10 at start index 2 exceeds length of first argument (3)
> vorn: cmd. line:1: warning: substr: non-integer length 1.5 will be truncated
> vorn: cmd. line:1: warning: substr: non-integer start index 1.5 will be truncated
> vorn: cmd. line:1: warning: substr: length -1 is not >= 1
> vorn: cmd. line:1: warning: substr: length 5e+09 too big for string indexing, truncating to 4.29497e+09
> vorn: cmd. line:1: warning: substr: length 5e+09 at start index 1 exceeds length of first argument (3)

=== substr under --lint=invalid: only lengths below 0, empty sources with a range
$ vorn --lint=invalid 'BEGIN { s = substr("hello", 1, 0) substr("hello", 1, -1) substr("", 1) substr("", 1, 2) }' 2>&1 | grep substr
> vorn: cmd. line:1: warning: substr: length -1 is not >= 0
> vorn: cmd. line:1: warning: substr: source string is zero length

=== length, tolower and toupper lint messages
$ vorn --lint 'BEGIN { a[1]; n = length(a) length(a) length(5); s = tolower(1) toupper(2) }' 2>&1 | grep 'length\|lower\|upper'
> vorn: cmd. line:1: warning: `length(array)' is a vorn extension
> vorn: cmd. line:1: warning: length: received non-string argument
> vorn: cmd. line:1: warning: tolower: received non-string argument
> vorn: cmd. line:1: warning: toupper: received non-string argument

# ---------------------------------------------------------------- arithmetic
vorn 'BEGIN { print int(3.9), int(-3.9), int("12abc"), int(-0.5), int("0x11"), sqrt(16), exp(0), log(1), sin(0), cos(0), atan2(0, -1), atan2(-0, 1) }' => 3 -3 12 0 0 4 1 0 0 1 3.14159 0
vorn 'BEGIN { printf "%.10f %.10f %.10f\n", exp(1), atan2(1, 1) * 4, log(10) }' => 2.7182818285 3.1415926536 2.3025850930

=== exp out of range and log of a negative number warn
$ vorn 'BEGIN { x = exp(1000); print x; y = log(-1) }' 2>&1
> vorn: cmd. line:1: warning: exp: argument 1000 is out of range
> +inf
> vorn: cmd. line:1: warning: log: received negative argument -1

=== sqrt of a negative number warns and gives NaN
$ vorn 'BEGIN { x = sqrt(-4); print x }' | sed 's/-nan/+nan/'
> +nan
2> vorn: cmd. line:1: warning: sqrt: called with negative argument -4

=== arithmetic lint messages
$ vorn --lint 'BEGIN { x = int("a") sqrt("b") exp("c") log("d") sin("e") cos("f") atan2("g", "h") }' 2>&1 | grep received
> vorn: cmd. line:1: warning: int: received non-numeric argument
> vorn: cmd. line:1: warning: sqrt: received non-numeric argument
> vorn: cmd. line:1: warning: exp: received non-numeric argument
> vorn: cmd. line:1: warning: log: received non-numeric argument
> vorn: cmd. line:1: warning: sin: received non-numeric argument
> vorn: cmd. line:1: warning: cos: received non-numeric argument
> vorn: cmd. line:1: warning: atan2: received non-numeric first argument
> vorn: cmd. line:1: warning: atan2: received non-numeric second argument

# ---------------------------------------------------------------- bits
vorn 'BEGIN { print int(3.9), int(-3.9), int("12abc"), and(12, 10), or(12, 10), xor(12, 10), compl(0), compl(1) }' => 3 -3 12 8 14 6 9007199254740991 18014398509481982
vorn 'BEGIN { print lshift(1, 3), rshift(256, 4), lshift(1, 64), lshift(1, 62), and(2 ^ 64, 1) }' => 8 16 1 4611686018427387904 0
vorn 'BEGIN { print and(15, 7, 3), or(1, 2, 4, 8), xor(1, 3, 7), and(5.9, 7), compl(1.5), rshift(lshift(3, 60), 60), lshift(2 ^ 53 + 2, 1), rshift(5, 65) }' => 3 15 5 5 18014398509481982 3 18014398509481988 2
vorn 'BEGIN { x = -log(-1); print and(x, 1), or(x, 6), lshift(1, x) }' 2>/dev/null => 0 6 1

=== a negative argument of and is fatal
$ vorn 'BEGIN { print and(1, -2) }'
2> vorn: cmd. line:1: fatal: and: argument 2 negative value -2 is not allowed
? 2

=== and needs two arguments
$ vorn 'BEGIN { print and(5) }'
2> vorn: cmd. line:1: fatal: and: called with less than two arguments
? 2

=== or and xor name themselves in their fatal messages
$ vorn 'BEGIN { print or(-1.5, 2) }'; vorn 'BEGIN { print xor(3) }'
2> vorn: cmd. line:1: fatal: or: argument 1 negative value -1.5 is not allowed
2> vorn: cmd. line:1: fatal: xor: called with less than two arguments
? 2

=== negative shift operands and complements are fatal
$ vorn 'BEGIN { print lshift(-1, 2) }'; vorn 'BEGIN { print rshift(1, -2) }'; vorn 'BEGIN { print compl(-1) }'
2> vorn: cmd. line:1: fatal: lshift(-1.000000, 2.000000): negative values are not allowed
2> vorn: cmd. line:1: fatal: rshift(1.000000, -2.000000): negative values are not allowed
2> vorn: cmd. line:1: fatal: compl(-1.000000): negative value is not allowed
? 2

=== bit lint messages
$ vorn --lint 'BEGIN { x = and("a", 1, "b") compl("c") compl(1.5) lshift("1", 1.5) rshift(1, "64") }' 2>&1 | grep -v 'is a vorn extension$'
> vorn: cmd. line:1: warning: and: argument 3 is non-numeric
> vorn: cmd. line:1: warning: and: argument 1 is non-numeric
> vorn: cmd. line:1: warning: compl: received non-numeric argument
> vorn: cmd. line:1: warning: compl(1.500000): fractional value will be truncated
> vorn: cmd. line:1: warning: lshift: received non-numeric first argument
> vorn: cmd. line:1: warning: lshift(1.000000, 1.500000): fractional values will be truncated
> vorn: cmd. line:1: warning: rshift: received non-numeric second argument
> vorn: cmd. line:1: warning: rshift(1.000000, 64.000000): too large shift value will give strange results

# ---------------------------------------------------------------- strtonum
vorn 'BEGIN { print strtonum("0x1A"), strtonum("0X1a"), strtonum("017"), strtonum("018"), strtonum("0x"), strtonum("1e3"), strtonum(17) }' => 26 26 15 18 0 1000 17
vorn 'BEGIN { print strtonum("0"), strtonum("0x1g"), strtonum("0178"), strtonum("  12 "), strtonum("abc"), strtonum(""), strtonum("-0x10"), strtonum(0x10) }' => 0 1 178 12 0 0 0 16
echo 017 | vorn '{ print strtonum($1) }' => 17
echo '0x1A 011' | vorn '{ print strtonum($1), strtonum($2) }' => 26 11
echo '0x1A 011' | vorn --non-decimal-data '{ print strtonum($1), strtonum($2), $1 + 0, $2 + 0 }' => 26 9 26 9

# ---------------------------------------------------------------- typeof, isarray
echo 1 | vorn '{ a[1]; print typeof(u), typeof(1), typeof("1"), typeof($1), typeof($5), typeof(@/x/), typeof(a) }' => untyped number string strnum unassigned regexp array
echo 'x 2' | vorn '{ n = $2 + 0; print typeof($1), typeof(n), typeof(""), typeof(x = 1), typeof(a[1]), typeof(a), typeof(a[1]) }' => string number string number unassigned array unassigned
vorn 'function f(p, q) { return typeof(p) "/" typeof(q) } BEGIN { b[1]; print f(), f(1, b), f("s") }' => untyped/untyped number/array string/untyped
vorn 'BEGIN { a[1]; print isarray(a), isarray(x), isarray(1), isarray(a[1]), isarray(nonesuch) }' => 1 0 0 0 0

=== typeof's second argument receives the flags or the array kind
$ vorn 'BEGIN { x = "s"; typeof(x, d); for (k in d) print k, d[k]; b[1]; typeof(b, d); for (k in d) print k, d[k]; c["x"]; typeof(c, d); print d["array_type"]; typeof(q, d); print length(d) }'
> flags MALLOC|STRING|STRCUR
> array_type cint
> str
> 0

=== typeof's second argument must be an array
$ vorn 'BEGIN { x = 1; print typeof(1, x) }'
2> vorn: cmd. line:1: fatal: typeof: second argument is not an array
? 2

# ---------------------------------------------------------------- rand, srand
vorn 'BEGIN { printf "%.17g %.6g %.6g\n", rand(), rand(), rand() }' => 0.92404581539912467 0.593909 0.306394
vorn 'BEGIN { a = srand(42); x = rand(); y = rand(); z = rand(); b = srand(3.9); c = srand(1e10); d = srand(); printf "%d %d %d %d %.6g %.6g %.6g\n", a, b, c, d, x, y, z }' => 1 42 3 -2147483648 0.24632 0.396143 0.955075
vorn 'BEGIN { x = rand(); y = rand(); srand(1); printf "%d %d\n", x == rand(), y == rand() }' => 1 1
vorn 'BEGIN { srand(7); for (i = 0; i < 20000; i++) { r = rand(); if (r < 0 || r >= 1) bad++; d = int(r * 6) + 1; c[d]++ } for (k in c) n++; print bad + 0, n, (c[1] > 3000 && c[6] > 3000) }' => 0 6 1
vorn 'BEGIN { srand(-5); printf "%.6g ", rand(); srand(0); printf "%.6g ", rand(); srand(-5); printf "%.6g\n", rand() }' => 0.58749 0.855566 0.58749
vorn 'BEGIN { old = srand(); now = srand(); print old, (now > 1600000000) }' => 1 1

=== srand lint message
$ vorn --lint 'BEGIN { srand("x") }' 2>&1 | grep srand
> vorn: cmd. line:1: warning: srand: received non-numeric argument

# ---------------------------------------------------------------- time
=== strftime, mktime and PROCINFO["strftime"]
$ vorn 'BEGIN { print strftime("%Y", 0, 1), mktime("2000 1 1 0 0 0", 1), mktime("2000 13 1 0 0 0", 1), mktime("2000 1 1"); print "[" strftime("%Y", -1, 1) "][" strftime("", 0) "][" strftime("%Y", 4294967296, 1) "]"; PROCINFO["strftime"] = "%%"; print strftime(); print strftime("%Y-%m-%d %H:%M:%S", 86400 * 365, 1) }'
> 1970 946684800 978307200 -1
> [1969][][2106]
> %
> 1971-01-01 00:00:00

vorn 'BEGIN { print mktime("1960 1 1 0 0 0", 1) }' => -315619200
vorn 'BEGIN { print mktime("+2000 -1 1 0 0 0", 1), mktime("2000 1 1 0 0 99999999999", 1), mktime("99999999999999999999 1 1 0 0 0", 1), mktime("-2147481749 1 1 0 0 0", 1), mktime("-2147481748 1 1 0 0 0", 1) }' => 941414400 -1 -1 -1 -67768040609740800
vorn 'BEGIN { print mktime("2100 3 1 12 30 15", 1), mktime("  1970 1 1 0 0 1 0"), mktime("1970 1 1 0 0 x"), mktime("1970 1 2 0 0 0 -1", "yes"), mktime(sprintf("%d 1 1 0 0 0", 2^31 + 1900)), mktime("2000 1 1 0 0 0 0 9", 1) }' => 4107587415 1 -1 86400 -1 946684800
vorn 'BEGIN { print strftime("%d.%m.%Y %T", mktime("2024 2 29 23 59 60"), 1), strftime("%j", 0), strftime("%H", 3600 * 5 + 0.9, 0), strftime("%Y", -86400 * 366 * 100, 1) }' => 01.03.2024 00:00:00 001 05 1869
vorn 'BEGIN { nan = -log(-1); print "[" strftime("%Y", nan) "][" strftime("%Y", 1e300) "][" strftime("%Y", -1e300) "]" }' 2>/dev/null => [][][]
TZ=EST5 vorn 'BEGIN { print strftime("%H %Z", 0), strftime("%H", 0, 1), mktime("1970 1 1 0 0 0"), mktime("1970 1 1 0 0 0", 1) }' => 19 EST 00 18000 0
vorn 'BEGIN { t = systime(); s = strftime(); print (t > 1600000000), (length(s) > 20), (mktime(strftime("%Y %m %d %H %M %S", t)) == t) }' => 1 1 1
vorn 'BEGIN { f = "%Y"; for (i = 0; i < 12; i++) f = f f; print length(strftime(f, 0, 1)) }' => 16384
vorn 'BEGIN { f = "%Y"; for (i = 0; i < 13; i++) f = f f; print length(strftime(f, 0, 1)), (length(strftime("%p", 0) "") > 0) }' => 32768 1

=== PROCINFO["strftime"] is the default format
$ vorn 'BEGIN { PROCINFO["strftime"] = "[%Y]"; print strftime(), strftime("%m", 0) ; delete PROCINFO["strftime"]; print (strftime() ~ /^[A-Z][a-z][a-z] [A-Z][a-z][a-z] /) }' | sed 's/^\[[0-9]*\]/[year]/'
> [year] 01
> 1

=== time lint messages
$ vorn --lint 'BEGIN { PROCINFO["strftime"] = 5; x = strftime(1, "0") strftime("", 0) strftime("%Y", -log(-1)) mktime(5) mktime("2000 13 1 0 0 0") }' 2>&1 | grep -v 'is a vorn extension$' | grep -v negative
> vorn: cmd. line:1: warning: strftime: format value in PROCINFO["strftime"] has numeric type
> vorn: cmd. line:1: warning: strftime: received non-numeric second argument
> vorn: cmd. line:1: warning: strftime: received non-string first argument
> vorn: cmd. line:1: warning: strftime: format value in PROCINFO["strftime"] has numeric type
> vorn: cmd. line:1: warning: strftime: received empty format string
> vorn: cmd. line:1: warning: strftime: format value in PROCINFO["strftime"] has numeric type
> vorn: cmd. line:1: warning: strftime: second argument out of range for time_t
> vorn: cmd. line:1: warning: mktime: received non-string argument
> vorn: cmd. line:1: warning: mktime: at least one of the values is out of the default range
> vorn: cmd. line:1: warning: mktime: at least one of the values is out of the default range

# ---------------------------------------------------------------- system
vorn --posix 'BEGIN { print system("exit 3"), system("kill -9 $$") }' => 768 9
vorn --traditional 'BEGIN { print system("exit 3"), system("kill -9 $$"), system("exit 255") }' => 3 0.0351562 255
vorn 'BEGIN { system("yes | head -1") }' => y

=== system: output written before the command comes first
$ vorn 'BEGIN { printf "a"; r = system("echo b; exit 3"); print "c", r, system(""), system("kill -9 $$") }'
> ab
> c 3 0 265

=== system is refused in sandbox mode
$ vorn -S 'BEGIN { system("true") }'
2> vorn: cmd. line:1: fatal: 'system' function not allowed in sandbox mode
? 2

=== system lint message
$ vorn --lint 'BEGIN { system(0) }' 2>&1 | grep system
> vorn: cmd. line:1: warning: system: received non-string argument

# ---------------------------------------------------------------- message catalogues
vorn 'BEGIN { print dcngettext("file", "files", 1), dcngettext("file", "files", 2), dcngettext("file", "files", 0), dcgettext("hello"), bindtextdomain("/tmp") }' => file files files hello /tmp
vorn 'BEGIN { print dcgettext("a", "dom"), dcgettext("b", "dom", "LC_MESSAGES"), dcngettext("x", "y", 1.9, "d", "c"), dcngettext("x", "y", -1), dcngettext("x", "y", 2^32 + 1), bindtextdomain("dir", "dom"), dcgettext(12) }' => a b x y x dir 12

=== the catalogue functions refuse arrays
$ vorn 'BEGIN { a[1]; print dcngettext("x", "y", a) }'
2> vorn: cmd. line:1: fatal: attempt to use array `a' in a scalar context
? 2

# a year or month beyond any integer gives -1 (and no arithmetic overflow)
vorn 'BEGIN { print mktime("-99999999999999999999999 1 1 0 0 0"), mktime("2000 -99999999999999999999999 1 0 0 0", 1) }' => -1 -1
