# Number cases whose answers do not depend on the number mode: each runs in
# double precision and again under -M, and both must give the same output.
@also-with -M

vorn 'BEGIN { print 1 + 2, 7 - 10, 6 * 7, 7 / 2, 6 / 3, -7 % 3, 7 % -3, 2 ^ 10, 2 ^ -1, -(3), 2 ^ 3 ^ 2 }' => 3 -3 42 3.5 2 -1 1 1024 0.5 -3 512
vorn 'BEGIN { x = 10; x += 5; x -= 3; x *= 2; x /= 8; x %= 2; y = 2; y ^= 3; y /= 3; print x, y }' => 1 2.66667
=== increments of integers and of fractions
$ vorn 'BEGIN { i = 5; print i++, i, ++i, i--, --i, i; x = 0.5; x++; ++x; print x, x--, x, --x }'
> 5 6 7 7 5 5
> 2.5 2.5 1.5 0.5

vorn 'BEGIN { a["k"]++; a["k"] += 2; ++a["k"]; print a["k"], a["k"]--, a["k"] }' => 4 4 3
vorn 'BEGIN { print (1 < 2), (2 < 1), (1 == 1.0), (0.1 + 0.2 == 0.3), ("10" < "9"), (10 < 9), ("abc" < 1), (2 >= 2), (-1 != 1) }' => 1 0 1 0 1 0 0 1 1
vorn 'BEGIN { printf "%d %i %d %5.2f|%-6.1f|%e %g %G %x %X %o %u %c %s %.0f %.0f\n", 3.99, -3.99, "12abc", 3.14159, 2.5, 12345.678, 0.0001234, 1e-10, 255, 255, 8, 42, 65, 17, 2.5, 3.5 }' => 3 -3 12  3.14|2.5   |1.234568e+04 0.0001234 1E-10 ff FF 10 42 A 17 2 4
vorn 'BEGIN { print 1e6, 100000000, 0.1, 1/3, 123456789, -0.000001, 2^52 + 1, 2^31 * 2^20 }' => 1000000 100000000 0.1 0.333333 123456789 -1e-06 4503599627370497 2251799813685248
=== OFMT and CONVFMT
$ vorn 'BEGIN { OFMT = "%.2f"; print 3.14159, 17; CONVFMT = "%.3g"; x = 3.14159; print (x "") }'
> 3.14 17
> 3.14

vorn 'BEGIN { n = split("3 1.5 x -2", a); print n, a[1] + a[2], a[3] + 0, a[4] * 2, length(a) }' => 4 4.5 0 -4 4
vorn 'BEGIN { print substr("hello", 2, 3), substr("hello", 1.5, 2.3), substr("hello", 0), substr("hello", -1, 3), substr("hello", 4, 100) "|" }' => ell he hello hel lo|
vorn 'BEGIN { print index("hello", "l"), length("hello"), length(12345), length(1/4), length(), length(x) }' => 3 5 5 4 0 0
vorn 'BEGIN { for (i = 1; i <= 100; i++) s += i; for (j = 10; j > 0; j -= 3) t = t j " "; while (k < 5) k++; print s, t k }' => 5050 10 7 4 1 5
=== int and the mathematical built-ins
$ vorn 'BEGIN { print int(3.9), int(-3.9), int("4.7x"), sqrt(16), exp(0), log(1), sin(0), cos(0); printf "%.5f %.5f %.5f\n", atan2(0, -1), exp(1), sqrt(2) }'
> 3 -3 4 4 1 0 0 1
> 3.14159 2.71828 1.41421

vorn 'BEGIN { print x + 0, x "", length(x), -x, !x, !"", !"a", !0, !1, !"0" }' => 0  0 0 1 1 0 1 0 0
vorn 'BEGIN { print " 12 " + 0, "3abc" + 1, ".5" + 0, "1e3" + 0, "+5" + 0, "-" + 0, "0x1A" + 0, "-.5e1" + 0, +"4.5", -"3" }' => 12 4 0.5 1000 5 0 0 -5 4.5 -3
vorn 'BEGIN { print and(12, 10), or(12, 3), xor(5, 3), lshift(1, 10), rshift(1024, 3), strtonum("0x1F"), strtonum("011"), strtonum("019"), strtonum(" 12 ") }' => 8 15 6 1024 128 31 9 19 12
vorn 'BEGIN { a[1] = "one"; a[0.1 + 0.2] = "x"; print a["1"], (0.3 in a), ((0.1 + 0.2) in a), (1 in a) }' => one 1 1 1
=== truth of numbers and strings, the uninitialized value
$ vorn 'BEGIN { print (0.0 ? "t" : "f"), ("0" ? "t" : "f"), (0 "" ? "t" : "f"), (n == 0), (n == ""), (n "" == "0"); m = "10"; print (m < 9), (m + 0 < 9) }'
> f t t 1 1 0
> 1 0

vorn 'BEGIN { x[1] = 30; x[2] = 4; x[3] = 200; n = asort(x); print n, x[1], x[2], x[3] }' => 3 4 30 200
vorn -v n=2.5 'BEGIN { print n * 2, n == 2.5, ARGV[1] + 1 }' 41 => 5 1 42

=== exit takes an arithmetic status
$ vorn 'BEGIN { exit 1 + 2 }'
? 3

=== records: sums of fields, NR, FNR and NF
$ vorn '{ s += $1 * $2; c[NR] = $NF } END { print s, NR, FNR, NF, c[1] + c[3] }' in
file in
| 3 4 5
| 10 6 7
| 2.5 2 1e1
> 77 3 3 3 15

=== NR assigned keeps counting
$ printf 'a\nb\nc\n' | vorn 'NR == 2 { NR = 10 } { print NR, FNR }'
> 1 1
> 10 2
> 11 3

=== fields changed by arithmetic, compared as input numbers
$ printf '3 5 5\n2.5 2 1e1\n' | vorn '{ $2++; $3 += 0.5; print; print NF, ($1 < $2), ($1 < "9") }'
> 3 6 5.5
> 3 1 1
> 2.5 3 10.5
> 3 1 1

=== getline counts its records
$ printf 'a\nb\nc\n' | vorn 'NR == 1 { while ((getline line) > 0) n++; print n, NR, line }'
> 2 3 c

=== a field number out of range is fatal
$ echo "a b c" | vorn '{ print $(2^70) }'
2> vorn: cmd. line:1: (FILENAME=- FNR=1) fatal: attempt to access field -9223372036854775808
? 2
