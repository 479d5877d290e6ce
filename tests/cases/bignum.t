# -M: GMP integers while values stay integral, MPFR floats of PREC bits
# rounded by ROUNDMODE otherwise.

=== integers stay integers, an inexact quotient is a float
$ vorn -M 'BEGIN { print 2^100; print 2^53 + 1; print 7 / 2, 6 / 3, -7 % 3, 2 ^ -1 }'
> 1267650600228229401496703205376
> 9007199254740993
> 3.5 2 -1 0.5

=== a float constant, an increment past 2^64, int and a fractional power
$ vorn -M 'BEGIN { print 1e30; x = 2^70; x++; print x; print 2^64 + 1, int(-3.9), 2 ^ 0.5 }'
> 1000000000000000019884624838656
> 1180591620717411303425
> 18446744073709551617 -3 1.41421

echo 123456789012345678901234567890 | vorn -M '{ x = $1; x++; print x, x % 7 }' => 123456789012345678901234567891 1
vorn -M 'BEGIN { print 1e20, 2.0^100, 5 / 0, -5 / 0, 0 / 0, 2 % 0.0, 2^0, 0^0, (-2)^3, 2^-2, (-8) % 3, 8 % -3 }' => 100000000000000000000 1267650600228229401496703205376 +inf -inf +nan +nan 1 1 -8 0.25 -2 2
=== an increment leaves a shared integer alone
$ vorn -M 'BEGIN { x = 2^70; y = x; x++; print x, y; z = y--; print y, z; w = 5; v = w; w++; print w, v }'
> 1180591620717411303425 1180591620717411303424
> 1180591620717411303423 1180591620717411303424
> 6 5

vorn -M 'BEGIN { x = 1.5; x++; --x; y = x--; x += 2; x *= 3; x /= 2; x %= 2; x ^= 3; print y, x }' => 1.5 5.35938
vorn -M 'BEGIN { a[1] = log(-1); a[2] = 5; a[3] = -1; a[4] = 2^70; n = asort(a); print a[1], a[2], a[3], a[4], (log(-1) < 1), (1 < log(-1)) }' => -1 5 1180591620717411303424 +nan 0 1
=== a float constant, an increment past 2^64, int and a fractional power
$ vorn -M 'BEGIN { n = log(-1); print (n > 1e300), (n == n), n; printf "%d %x %.3e\n", 2^70, 2^70, 2^70 }'
> 1 1 +nan
> 1180591620717411303424 400000000000000000 1.181e+21

=== negative zero, and gensub with a big count
$ vorn -M 'BEGIN { printf "%g %s\n", -0, -0; print gensub(/a/, "b", 2, "aaa") }'
> -0 0
> aba

vorn -M 'BEGIN { split("a b c d e", t); for (k in t) printf "%s ", k; print "" }' => 4 5 1 2 3 
vorn -M 'BEGIN { print 2^(2^40) }' => +inf

=== PREC: bits of later floats, or an IEEE format by name
$ vorn -M 'BEGIN { printf "%.20f\n", 1/3; PREC = 113; printf "%.30f\n", 1/3 }'
$ vorn -M -v PREC=113 'BEGIN { printf "%.30f\n", 1/3 }'
$ vorn -M 'BEGIN { PREC = "quad"; printf "%.35f\n", 1/3; PREC = "half"; print 1/3 }'
> 0.33333333333333331483
> 0.333333333333333333333333333333
> 0.333333333333333333333333333333
> 0.33333333333333333333333333333333332
> 0.333252

=== PREC "double" emulates subnormals and underflow, 53 bits do not
$ vorn -M 'BEGIN { PREC = "DOUBLE"; x = 2^-1074; print x / 2; PREC = 53; y = 2^-1074; print y / 2 }'
> 0
> 2.47033e-324

=== a function of a float keeps the float's precision when it is larger
$ vorn -M 'BEGIN { PREC = 100; x = 1/3; PREC = 53; printf "%.25f %.25f\n", sqrt(x), sqrt(1/3) }'
> 0.5773502691896257645091488 0.5773502691896257310588680

=== ROUNDMODE rounds results and output; a text made under another mode is made again
$ vorn -M 'BEGIN { printf "%.3f ", 2/3; ROUNDMODE = "Z"; printf "%.3f\n", 2/3 }'
$ vorn -M 'BEGIN { x = 2/3; CONVFMT = "%.3f"; a = x ""; ROUNDMODE = "Z"; b = x ""; print a, b }'
$ vorn -M 'BEGIN { ROUNDMODE = "z"; print ROUNDMODE, 2/3 }'
> 0.667 0.666
> 0.667 0.666
> z 0.666666

=== invalid PREC and ROUNDMODE values warn and change nothing
$ vorn -M 'BEGIN { PREC = 0; ROUNDMODE = "ZZ"; printf "%.20f\n", 1/3; PREC = "x"; PREC = 2^40 }'
> 0.33333333333333331483
2> vorn: cmd. line:1: warning: PREC value `0' is invalid
2> vorn: cmd. line:1: warning: RNDMODE value `ZZ' is invalid
2> vorn: cmd. line:1: warning: PREC value `x' is invalid
2> vorn: cmd. line:1: warning: PREC value `1099511627776' is invalid

=== input text: hexadecimal only with -n, infinity only as "+inf" and the like
$ echo 0x1A | vorn -M '{ print $1 + 0 }'
$ echo 0x1A | vorn -M -n '{ print $1 + 0 }'
$ echo information | vorn -M '{ print $1 + 0, ("+inf" + 0) }'
$ echo "- + infinity nancy -inf +NaN 1e3x" | vorn -M '{ for (i = 1; i <= NF; i++) printf "%s ", typeof($i) ":" ($i + 0); print "" }'
$ echo "0x1A 011 019 0x" | vorn -M -n '{ for (i = 1; i <= NF; i++) printf "%s ", ($i + 0) ":" typeof($i); print "" }'
> 0
> 26
> 0 +inf
> string:0 string:0 string:0 string:0 strnum:-inf strnum:+nan string:1000 
> 26:strnum 9:strnum 19:strnum 0:string 

=== the bit built-ins and strtonum
$ vorn -M 'BEGIN { print lshift(1, 100), and(12, 10, 8), xor(5, 3), compl(0), strtonum("0x1F"), strtonum("011") }'
$ vorn -M 'BEGIN { print int(-log(0)), int(log(-1)), strtonum(2^70), strtonum(0.25), compl(2^70), lshift(1, 2^32 + 3), rshift(2^70, 69) }'
> 1267650600228229401496703205376 8 6 -1 31 9
> +inf +nan 1180591620717411303424 0.25 -1180591620717411303425 8 2

=== lint on the bit built-ins
$ vorn -M --lint 'BEGIN { print and(-log(0), 1), or(2.5, 1), xor("a", 1), compl(2.5), int("x") }' 2>&1 | grep -v extension
> vorn: cmd. line:1: warning: and: argument #1 has invalid value inf, using 0
> vorn: cmd. line:1: warning: or: argument #1 fractional value 2.5 will be truncated
> vorn: cmd. line:1: warning: xor: received non-numeric argument #1
> vorn: cmd. line:1: warning: comp(2.5): fractional value will be truncated
> vorn: cmd. line:1: warning: int: received non-numeric argument
> 0 3 1 -3 0

=== negative arguments of the bit built-ins are fatal
$ vorn -M 'BEGIN { print rshift(-8, 1) }'; echo $?
$ vorn -M 'BEGIN { print compl(-1) }'; echo $?
$ vorn -M 'BEGIN { print compl(-0.5) }'; echo $?
$ vorn -M 'BEGIN { print and(1) }'; echo $?
> 2
> 2
> 2
> 2
2> vorn: cmd. line:1: fatal: rshift: argument #1 negative value -8 is not allowed
2> vorn: cmd. line:1: fatal: compl(-1): negative values are not allowed
2> vorn: cmd. line:1: fatal: compl(-0.5): negative value is not allowed
2> vorn: cmd. line:1: fatal: and: called with less than two arguments

=== an integer remainder by zero is the floating-point fatal error, a quotient infinity
$ vorn -M 'BEGIN { z = 0; print 1 / z; print 5 % z }'; echo $?
$ vorn -M 'BEGIN { x = 7; x %= 0 }'; echo $?
> +inf
> 2
> 2
2> vorn: cmd. line:1: fatal: floating point exception
2> vorn: cmd. line:1: fatal: floating point exception

=== srand answers the previous seed; a seed repeats its numbers
$ vorn -M 'BEGIN { srand(3); a = rand(); b = rand(); srand(3); c = rand(); print (a == c), (a != b), (a >= 0 && a < 1), srand(), (srand(1) > 1000) }'
> 1 1 1 3 1

=== NR and FNR count beyond the native counter
$ printf 'a\nb\nc\n' | vorn -M 'NR == 1 { NR = 2147483646 } END { print NR }'
$ printf 'a\nb\n' | vorn -M 'NR == 1 { NR = 2^70 } END { print NR }'
$ printf 'a\nb\n' | vorn -M 'NR == 1 { NR = -2^70 } END { print NR, NR + 2^70 }'
> 2147483648
> 1180591620717411303425
> -1180591620717411303423 1

=== a message shows FNR beyond the native counter
$ printf 'a\n' | vorn -M '{ FNR = 2^70; x = gensub(/a/, "b", 0) }'
2> vorn: cmd. line:1: (FILENAME=- FNR=1180591620717411303424) warning: gensub: third argument `0' treated as 1

=== integer results too large for GMP end with a fatal error, not an abort
# AddressSanitizer cannot start under a small address-space limit
$ vorn -M 'BEGIN { print (2^40)^(2^32-1) }'; echo $?
$ if [ -n "$ASAN_OPTIONS" ]; then echo 2; echo 1; exit; fi
$ (ulimit -v 1000000; vorn -M 'BEGIN { x = 3^(2^32-1) }' 2>err; echo $?); grep -c "can't allocate" err
> 2
> 2
> 1
2> vorn: cmd. line:1: fatal: exponentiation: the integer result would be too large

=== the variable dump shows integers in full and floats with 17 digits
$ vorn -M -d- 'BEGIN { x = 2^70; y = 1/3; z = -1.5 }' | grep '^[xyz]:'
> x: 1180591620717411303424
> y: 0.33333333333333331
> z: -1.5

=== a long %f or %e ends in zeros past the exact digits, at once
$ vorn -M 'BEGIN { s = sprintf("%.5000f", 2.5); t = sprintf("%+012345.5000e", -1/3); u = sprintf("%-5010.5000E", 2^-80); print length(s), (s ~ /^2\.50+$/), length(t), substr(t, 1, 6), substr(t, length(t) - 7), length(u), substr(u, length(u) - 12) }'
$ vorn -M 'BEGIN { printf "%.100000000f", 1 / 3 }' | wc -c
> 5002 1 12345 -00000 0000e-01 5010 00000E-25    
> 100000002
