# Records and fields: lazy splitting, NF, rebuilding $0, the splitters
# chosen by FS, FIELDWIDTHS and FPAT, PROCINFO["FS"], split and patsplit.

# ---- $0, fields and NF

=== vorn 'BEGIN { $0 = "a b"; $5 = "x"; print; print NF; $0 = "a b c"; x = $7; print NF }'
$ vorn 'BEGIN { $0 = "a b"; $5 = "x"; print; print NF; $0 = "a b c"; x = $7; print NF }'
> a b   x
> 5
> 3

=== vorn 'BEGIN { $0 = "a b c d"; NF = 2; print; NF = 0; print "[" $0 "]"; $0 = "x y"; print NF, $2 }'
$ vorn 'BEGIN { $0 = "a b c d"; NF = 2; print; NF = 0; print "[" $0 "]"; $0 = "x y"; print NF, $2 }'
> a b
> []
> 2 y

vorn 'BEGIN { CONVFMT = "%.2f"; $0 = "a b c"; $3 = 1.5; print }' => a b 1.50

=== a field number as large as the split-all mark is only a field beyond the record
$ vorn 'BEGIN { $0 = "a b"; print "[" $2147483646 "]" NF; FPAT = "[a-z]"; $0 = "a b"; print "[" $2147483646 "]" NF }'
> []2
> []2

=== vorn 'BEGIN { OFS = "-"; $0 = "a b c"; $1 = $1; print; NF = 5; print }'
$ vorn 'BEGIN { OFS = "-"; $0 = "a b c"; $1 = $1; print; NF = 5; print }'
> a-b-c
> a-b-c--

=== vorn 'BEGIN { $0 = "a b c"; $2 = ""; print; print NF }'
$ vorn 'BEGIN { $0 = "a b c"; $2 = ""; print; print NF }'
> a  c
> 3

vorn 'BEGIN { $0 = "a b c"; NF++; $NF = "d"; print }' => a b c d

=== vorn 'BEGIN { $0 = "x"; $3 = "z"; print NF; print $0 }'
$ vorn 'BEGIN { $0 = "x"; $3 = "z"; print NF; print $0 }'
> 3
> x  z

=== printf 'a b c\n' | vorn '{ print $2; print NF }'
$ printf 'a b c\n' | vorn '{ print $2; print NF }'
> b
> 3

printf '1 2\n3 4\n' | vorn '{ v = $1 } END { print v, $2 }' => 3 4
printf 'a b\nc d\n' | vorn 'NR == 1 { s = $2 } END { print s }' => b
printf '10 9\n' | vorn '{ print ($1 > $2) }' => 1
vorn 'BEGIN { $0 = "a b"; $1 = "q"; x = $0; $0 = "m n o"; print x, NF }' => q b 3

=== NF set to a negative value
$ vorn 'BEGIN { $0 = "a b c"; NF = -1 }'
2> vorn: cmd. line:1: fatal: NF set to negative value
? 2

=== a record of exactly 512 bytes and longer ones
$ vorn 'BEGIN { for (i = 0; i < 512; i++) printf "x"; print ""; for (i = 0; i < 3000; i++) printf "y "; print "" }' | vorn '{ n = split($0, c, ""); print n, NF }'
> 512 1
> 6000 3000

=== changing FS inside a rule keeps the current record's split
$ printf 'a:b c\nd:e f\n' | vorn '{ FS = ":"; print $1 }'
> a:b
> d

=== lint: fields in END once
$ echo x | vorn --lint 'END { print $1; print $1 }'
> x
> x
2> vorn: cmd. line:1: (FILENAME=- FNR=1) warning: accessing fields from an END rule may not be portable

# ---- FS

=== vorn 'BEGIN { $0 = "  a  b  "; print NF; FS = "[ ]"; $0 = "  a  b  "; printf "%d:", NF; for (i = 1; i <= NF; i++) printf "<%s>", $i; print "" }'
$ vorn 'BEGIN { $0 = "  a  b  "; print NF; FS = "[ ]"; $0 = "  a  b  "; printf "%d:", NF; for (i = 1; i <= NF; i++) printf "<%s>", $i; print "" }'
> 2
> 7:<><><a><><b><><>

=== vorn 'BEGIN { FS = ":"; $0 = "a:b:"; print NF; $0 = ":"; print NF }'
$ vorn 'BEGIN { FS = ":"; $0 = "a:b:"; print NF; $0 = ":"; print NF }'
> 3
> 2

=== vorn 'BEGIN { IGNORECASE = 1; FS = "a"; $0 = "xAyaz"; print NF; FS = "a|q"; $0 = "xAyaz"; print NF }'
$ vorn 'BEGIN { IGNORECASE = 1; FS = "a"; $0 = "xAyaz"; print NF; FS = "a|q"; $0 = "xAyaz"; print NF }'
> 2
> 3

vorn 'BEGIN { FS = "\t"; $0 = "a b\tc"; print NF, $1 }' => 2 a b
vorn 'BEGIN { FS = "|"; $0 = "a|b|c"; print NF, $3 }' => 3 c
vorn 'BEGIN { FS = "\\"; $0 = "a\\b"; print NF, $2 }' => 2 b
vorn 'BEGIN { FS = ""; $0 = "abc"; print NF, $2 }' => 3 b
vorn --traditional 'BEGIN { FS = ""; $0 = "a bc"; print NF }' => 1
vorn 'BEGIN { FS = "^x"; $0 = "xaxb"; print NF, $2 }' => 2 axb
vorn 'BEGIN { FS = "x*"; $0 = "abc"; print NF, $1 }' => 1 abc
vorn 'BEGIN { FS = ", *"; $0 = "a,  b,c"; print $2 "|" $3 }' => b|c
vorn 'BEGIN { $0 = " \t a \n b "; print NF, $2 }' => 2 b
printf 'a b\n' | vorn -F: '{ print $1 }' => a b
printf 'a:b c\n' | vorn -F: '{ print $2 }' => b c
printf 'a1b22c\n' | vorn -F'[0-9]+' '{ print $3, NF }' => c 3

=== paragraph mode: newline separates fields as well as FS
$ printf 'a:b\nc\n\nd\n' | vorn 'BEGIN { RS = ""; FS = ":" } { print NF "," $1 "," $3 }'
> 3,a,c
> 1,d,

=== paragraph mode with FS newline and with the default FS
$ printf 'a b\nc d\n\n  e\n' | vorn 'BEGIN { RS = "" } { printf "%d:%s;", NF, $1 } END { print ""; FS = "\n" } ' ; printf 'a b\nc d\n' | vorn 'BEGIN { RS = ""; FS = "\n" } { print NF, $2 }'
> 4:a;1:e;
> 2 c d

# ---- FIELDWIDTHS

=== vorn 'BEGIN { FIELDWIDTHS = "2 3:2 *"; $0 = "abcdefghij"; print $1, $2, $3, NF; FIELDWIDTHS = "2 2"; $0 = "abcdef"; print NF, $2 }'
$ vorn 'BEGIN { FIELDWIDTHS = "2 3:2 *"; $0 = "abcdefghij"; print $1, $2, $3, NF; FIELDWIDTHS = "2 2"; $0 = "abcdef"; print NF, $2 }'
> ab fg hij 3
> 2 cd

vorn 'BEGIN { FIELDWIDTHS = "3 3 3"; $0 = "abcd"; print NF, $2 }' => 2 d
vorn 'BEGIN { FIELDWIDTHS = " 1\t2 "; $0 = "abc"; print $2 }' => bc
vorn 'BEGIN { FIELDWIDTHS = "2:*"; $0 = "abcdef"; print $1 }' => cdef
vorn --traditional 'BEGIN { FIELDWIDTHS = "1"; $0 = "a b"; print NF }' => 2

=== FIELDWIDTHS errors
$ vorn 'BEGIN { FIELDWIDTHS = "* 2" }'; echo $?; vorn 'BEGIN { FIELDWIDTHS = "0" }'; vorn 'BEGIN { FIELDWIDTHS = "1 -1" }'; vorn 'BEGIN { FIELDWIDTHS = "3:" }'; vorn 'BEGIN { FIELDWIDTHS = "2 x" }'
> 2
2> vorn: cmd. line:1: fatal: `*' must be the last designator in FIELDWIDTHS
2> vorn: cmd. line:1: fatal: invalid FIELDWIDTHS value, for field 1, near `0'
2> vorn: cmd. line:1: fatal: invalid FIELDWIDTHS value, for field 2, near `-1'
2> vorn: cmd. line:1: fatal: invalid FIELDWIDTHS value, for field 1, near `'
2> vorn: cmd. line:1: fatal: invalid FIELDWIDTHS value, for field 2, near `x'
? 2

# ---- FPAT
vorn 'BEGIN { FPAT = "[^,]*"; $0 = "a,,b"; print NF ":" $1 "|" $2 "|" $3 }' => 3:a||b
vorn 'BEGIN { FPAT = "[0-9]+"; $0 = "ab12cd345"; print NF, $1, $2 }' => 2 12 345
vorn 'BEGIN { FPAT = "[0-9]+"; $0 = "abc"; print NF }' => 0
vorn 'BEGIN { FPAT = "([^,]*)|(\"[^\"]*\")"; $0 = "a,\"b,c\",d"; print NF, $2 }' => 3 "b,c"
vorn 'BEGIN { FPAT = "a"; IGNORECASE = 1; $0 = "xAyaz"; print NF }' => 2
printf 'k=1 m=2\n' | vorn 'BEGIN { FPAT = "[a-z]=[0-9]" } { print $2 }' => m=2

# ---- PROCINFO["FS"]

=== vorn 'BEGIN { print PROCINFO["FS"]; FIELDWIDTHS = "1"; print PROCINFO["FS"]; FPAT = "x"; print PROCINFO["FS"]; FS = ","; print PROCINFO["FS"] }'
$ vorn 'BEGIN { print PROCINFO["FS"]; FIELDWIDTHS = "1"; print PROCINFO["FS"]; FPAT = "x"; print PROCINFO["FS"]; FS = ","; print PROCINFO["FS"] }'
> FS
> FIELDWIDTHS
> FPAT
> FS

# ---- split and patsplit

=== vorn 'BEGIN { print split("a b", a, ""), a[2] == " "; print split(" a  b ", b, " "), split(" a  b ", c, / /); n = split("abc", d, "b", s); print n, d[1], d[2], s[1] }'
$ vorn 'BEGIN { print split("a b", a, ""), a[2] == " "; print split(" a  b ", b, " "), split(" a  b ", c, / /); n = split("abc", d, "b", s); print n, d[1], d[2], s[1] }'
> 3 1
> 2 5
> 2 a c b

=== vorn 'BEGIN { n = patsplit("ab12cd", e, /[0-9]+/, t); print n, e[1], t[0], t[1]; a[1] = 1; print split("", a), (1 in a) }'
$ vorn 'BEGIN { n = patsplit("ab12cd", e, /[0-9]+/, t); print n, e[1], t[0], t[1]; a[1] = 1; print split("", a), (1 in a) }'
> 1 12 ab cd
> 0 0

vorn 'BEGIN { n = split(" a b ", a, " ", s); print n, "[" s[0] "]", "[" s[1] "]", "[" s[2] "]" }' => 2 [ ] [ ] [ ]
vorn 'BEGIN { n = split("a1b22c", a, /[0-9]+/, s); print n, a[3], s[1], s[2] }' => 3 c 1 22
vorn 'BEGIN { FS = ","; n = split("a,b c", a); print n, a[2] }' => 2 b c
vorn 'BEGIN { n = split("a.b", a, "."); print n }' => 2
vorn 'BEGIN { n = split("a.b", a, /./); print n }' => 4
vorn 'BEGIN { n = split("abc", a, ""); print n, a[1], a[3] }' => 3 a c
vorn 'BEGIN { n = patsplit("a1b2", a, "[0-9]", s); print n, s[0], s[1], "[" s[2] "]" }' => 2 a b []
vorn 'BEGIN { RS = ""; FS = ":"; n = split("a:b\nc", a); print n }' => 2

=== split and patsplit aliasing errors
$ vorn 'BEGIN { split("a", x, "", x) }'; vorn 'BEGIN { x[1][1] = 1; split("a", x, "", x[1]) }'; vorn 'BEGIN { x[1][1] = 1; split("a", x[1], "", x) }'; vorn 'BEGIN { patsplit("a", x, "a", x) }'; vorn 'BEGIN { patsplit("a", x, "") }'
2> vorn: cmd. line:1: fatal: split: cannot use the same array for second and fourth args
2> vorn: cmd. line:1: fatal: split: cannot use a subarray of second arg for fourth arg
2> vorn: cmd. line:1: fatal: split: cannot use a subarray of fourth arg for second arg
2> vorn: cmd. line:1: fatal: patsplit: cannot use the same array for second and fourth args
2> vorn: cmd. line:1: fatal: patsplit: third argument must be non-null
? 2

=== split: fourth argument outside the extensions
$ vorn --posix 'BEGIN { split("a", x, "", y) }'; echo $?
> 2
2> vorn: cmd. line:1: fatal: split: fourth argument is a vorn extension

=== fields and $0 held across a new record keep their text
$ printf 'a b c\nd e f\n' > t; vorn '{ print $1 (getline) $1; print $0 (getline) $0 }' t; vorn 'function f(s) { getline; return s } { print f($1), $1 }' t
> a1d
> d e f0d e f
> a d
$ printf 'a b c d e\nf g h i j\n' | vorn 'function f(x) { getline; return x } { print $1, f($5), $5 }'
> a e j

=== $0 and fields keep their text while later records are read and files close
$ printf 'a b c\nd e f\n' > t; vorn '{ print $0, ($0 = "x"), (getline), $0 }' t
$ vorn 'BEGIN { for (i = 1; i <= 4000; i++) print i, "w" i, i }' > big; vorn '{ s = $0 ""; t = $2 ""; getline line; if ($0 != s || $2 != t || $3 != $1 || line + 0 != $1 + 1) bad++ } END { print NR, bad + 0 }' big
$ printf '1 2\n' > a; printf '3 4\n' > b; vorn 'FNR == 1 { x = $2 ""; nextfile } END { print $0, $2, x }' a b
> a b c x 1 d e f
> 4000 0
> 3 4 4 4

=== NF and field assignments in a loop
$ printf 'a b c\n' | vorn '{ for (i = NF; i > 0; i--) NF = i; print "[" $0 "]", NF; NF = 5; $7 = "x"; print; print NF; $0 = $2; print NF }'
> [a] 1
> a      x
> 7
> 0

=== a field held while $0 is assigned keeps its text
$ echo 'a b c' | vorn '{ $1 = $1; z = length($0); print $2, ($0 = "x") }'; echo 'a b c' | vorn '{ $0 = toupper($0); print $2, ($0 = "x"), $0; $0 = $0 "y"; print; print $0 ($0 = "q") }'; echo 'a b c' | vorn '{ $0 = toupper($0); x = $2; $0 = "p q"; print x, $2; sub(/p/, "r"); print $1 ($0 = "z") $1 }'; echo 'a b c' | vorn '{ $3 = "C"; print $1 ($0 = "n m") $1 }'
> b x
> B x x
> xy
> xyq
> B q
> rzz
> an mn

=== $0 assigned a number keeps its text when CONVFMT or OFMT change
$ vorn 'BEGIN { x = 0.123456; $0 = x; print $1; CONVFMT = "%.2g"; a[x]; print $1, $0, x ""; y = ($0 = x); OFMT = "%.3g"; print x; print $1 }'
> 0.123456
> 0.123456 0.123456 0.12
> 0.123
> 0.12

=== a field held on the stack while it is assigned keeps its own text when $0 is rebuilt
$ vorn --profile=prof.out -f prog.awk in1 - < in2 > /dev/null 2>&1; echo $?
file prog.awk
|\ function f(p) { if (++depth_f > 12) return ; for (i in c) { delete c; for (i in b) { delete b[i]; getline x; } } for (y in c) for (w in c[y]) { delete c[y][w]; (b[(a[(getline k)] += b[y, 0, y])] ^= 1e-320); } "printf 'a\\nb'" | getline x; printf "%1$*2$d", a[(((4294967296) ? "0x1A" : 100) * (n != ((x))))], srand((("cat" | getline) && ($1e400 = "a b c"))), ((substr(100, "-0") <= "+inf") ~ substr((9007199254740993 - "aaa bbb"), "\\"")), ((($s--) && sprintf("%.30g%q"))) | "sort"; f(((z - ((++b[k, 9007199254740993]))) ^ and(sqrt((s %= $100)), 0x10))); return "3.0"; }\nfunction cmp(i1, v1, i2, v2) { c[i2] = 1; if (++cmpn > 200) return 0; return -1 }\nBEGIN { PROCINFO["sorted_in"] = "@ind_str_asc"; for (i in b) { for (_l5 = 0; _l5 < 8; _l5++) { PROCINFO["sorted_in"] = "@unsorted"; for (y in b) { print ("3.0", 1e10) > "/dev/stdout"; RS = "$"; delete c[100][$(i%5)]; fv = "toupper"; } do { RS = "$"; printf "\\n%o", 1, "0x1A", "10", s; printf "%#o%.*f", (3), "0x1A", $(NF>1?NF-1:0) | "cat"; } while (_l7++ < 10) PROCINFO["sorted_in"] = "@ind_str_asc"; for (k in c) { i = 100; a[a["3.0"]] = y; } } } };\nEND { if (($y *= (getline n < "nosuch"))) { strftime("%", ""); ("x:y:z" == patsplit(10, a, /\\\\x|/)); } else { for (z in b) { delete b[z]; printf "%5", (-(".5")) >> "o1"; } ((+i)   (z ^ 3)); c[(($100 != b[1e-320]) - ($$NF--))][b[("a b c" || i)]] = ("1e3" ? ($1) : typeof(c)); for (k in c) { delete c[k]; y = (j %= strftime("%c%%%Q", "1e3")); } } c[sprintf("%.3s", $1)][a[(0 ? (2147483648) : ((k) - k))]] = strtonum(((b[$2] ^ b[0]) && $(i%5))); delete b; };\nNF \n
file in1
|\ \n\xf4-O\xbc\x97\xffb8\x87\x1c\xa7\xd8\t\\\xa3r\xaez\x04t\xc5\x91D\xd8Pc\xd0\xc2\x12\x19Z\xe9s!p}\xf8\xc7\xf7\xbdx\xefY(\x0b\x0f\x9c\xd7\xf4A\xa7\x8c\xff\x10t:?\xa3\xf4P\xd7\x04\xcc\x93w\x9fo"\xa6G\xab\x86]\x84\xd7\xb3\xd53\xddM\xc8)\x80\x8c$gk\xeb\xbf\xc7'\xc9s\x99$\xf7\xa3\xba\x8f\x98\x12\xc6\xd9\x94\rt\xbd\xa9Jd\xc9:c\xbdb\xb7:\xb6T\xc9\x9b\x8e\x16K"\xe4\xfa\x11\xe7&9\x12\x92\x97/P>\x8dL)\xf6\xe53\t\xf4K\xb4.\xf7L\xef@\x04!\x89#\xf6\x0c\x18\x87\xce\xce\xc4\xe8\x90\xf6\xd6<\x86\xa7Gh\xcb\x06~\x18\xc0]\x8e\xc9\x11\xbf\xce.\xed\xe6wf\xca\xb2\xcf\x92\xd0\x8aJ2\xd4\x96}P?I\xc9o\xe8\xb6\xec\xca1\xf5\x02\x0b\x8cgR\xe9\x9b\xd9\xe9
file in2
|\ \n\nnan\t\x00\tx,y\tabc\tnan\ta:b\taaa\n\n\n\na 0x11 0x11 abc a:b \t\n\n   a    \xff\xfe "q,r" -3 aaa \x00\n\n\xff\xfe\t1e5\tnan\t-3\t-3\tb\n\na:b \x00 "q,r" nan a:b 1e5    \x00\n
> 2
