# The plain loop's shortcuts: comparisons that decide a jump or && / || at
# once (a variable against a variable or constant without pushing either),
# statements `v++`, `a[k]++`, `v += e` and `s = s x y` done in place, a
# variable's plain number replaced in place (its integer text made when
# first used), int(), sqrt() and length() on the top item, fields read by
# a plain number or a constant, and runs of arithmetic and comparisons on
# variables, parameters and constants computed on doubles (falling back to
# the instructions one by one when a value is no plain number).

vorn 'BEGIN { for (i = 0; i < 3; i++) s = s i; while (j <= 2) j++; do k--; while (k > -2); print s, i, j, k }' => 012 3 3 -2
vorn 'BEGIN { x = 5; y = x; x++; x--; x++; a = 1; b = a; a += 2; a -= 1; print x, y, a, b }' => 6 5 2 1
vorn 'BEGIN { if (1 < 2 && 2 < 3) s = "and"; if (2 < 1 || 3 > 2) s = s " or"; if (!(2 < 1 && x)) s = s " short"; print s, (1 < 2 && 0), (2 < 1 || 1), (1 == 1) + (2 != 2) }' => and or short 0 1 1
vorn 'BEGIN { for (i = 0; i < 4; i++) x = int(i * 2.5); s = x " " length(x); y = x; x = 0.5; t = x " " y; x = 7; print s, t, x + 1, x "" }' => 7 1 0.5 7 8 7
vorn 'BEGIN { CONVFMT = "%.2f"; x = 3; for (i = 0; i < 2; i++) x = i + 0.25; a = x ""; x = 12; print a, x "", -x "" }' => 1.25 12 -12
vorn 'BEGIN { x = "abc"; x++; s = "7"; s += 1; n = -2147483647; n--; print x, s, length(s), n "" }' => 1 8 1 -2147483648
printf '1 2 3\n4 5 6\n' | vorn -v ORS=, '{ n = 0; for (i = 1; i <= NF; i++) n += $i; print n, $(NF - 1), $(1.9) } END { printf "\n" }' => 6 2 1,15 5 4,
printf 'a\nb\nc\n' | vorn '{ if (NR == 1) x = NR; s = s NR "" x " "; print NR > "/dev/null" } END { print s, NR, x, FNR }' => 11 21 31  3 1 3
vorn 'BEGIN { x = 2.7; y = int(x); z = -0.5; printf "%s %s %s %g %s %s\n", y, x, sqrt(x * x), int(z), int("3x"), sqrt(z - z) }' => 2 2.7 2.7 -0 3 0
echo 'a b' | vorn '{ for (i = 1; i <= NF; i++) { if (i == 1) $0 = "x y z w v"; s = s i } x = 0.1 + 0.2; n = split("a b c", arr); print s, length(12345), length(x), length(arr), length(), length($2) }' => 12345 5 3 3 9 1
vorn 'BEGIN { a["x"] = "abc"; a["x"]++; b = a["y"] = 5; c = a["y"]; a["y"]--; a["z"]++; ++a["z"]; v = "s"; v++; w = 3; u = w; w--; print a["x"], b, c, a["y"], a["z"], v, w, u }' => 1 5 5 4 2 1 2 3
vorn 'BEGIN { x = -log(0) - -log(0); y = x; s = "4a"; t = s; s += 1; u = 7; w = u; u -= 2.5; v -= "x"; print (x < 1), (x > 1), (x == y), (1 < x), (x != 2), s, t, u, w, v }' => 0 1 1 1 1 5 4a 4.5 7 0
printf 'a b c d\n' | vorn '{ for (i = 1; i <= NF; i++) { s = s $i; if (i == 2) NF = 3 } n = "10"; for (j = 0; j < n; j++) ; k = 0; while (k != 3) k++; u = -log(0) - -log(0); if (u > 1) t = "nan"; if (z < 1) t = t " z"; if (1 >= u) t = t " no"; print s, j, k, t }' => abc 2 3 nan z
vorn 'function f(p) { p = p "-" p 1; return p } BEGIN { s = "ab"; s = s "," s; t = s; s = s "x" 0.5; u = 5; u = u "a" 1; v = v "q" 2; CONVFMT = "%.1f"; w = w 0.25 "|" 7; print s, t, u, v, w, f("k") }' => ab,abx0.5 ab,ab 5a1 q2 0.2|7 k-k1
echo 'a b c' | vorn '{ x = $1.5 $"2" $(3) "," $0; $2 = "x"; print x, $2, $0 }' => abc,a b c x a x c

# A variable's integer text is made when it is first used, FILENAME's at once
# (diagnostics print it).
=== FILENAME assigned a computed integer shows in a diagnostic
< a
$ vorn '{ FILENAME = NR + 4; FILENAME = NR + 5; x = 1 / z }'
2> vorn: cmd. line:1: (FILENAME=6 FNR=1) fatal: division by zero attempted
? 2

=== FILENAME's number copied into another variable shows in a diagnostic
< a
< b
$ vorn '{ FILENAME += 1; q = FILENAME } END { x = 1 / z }'
2> vorn: cmd. line:1: (FILENAME=2 FNR=2) fatal: division by zero attempted
? 2

=== a field named by a variable's value
< a b c
$ vorn '{ v = 2.7; w = "3"; print $v, $w, $u; v = -1; print $v }'
> b c a b c
2> vorn: cmd. line:1: (FILENAME=- FNR=1) fatal: attempt to access field -1
? 2

=== a variable with a constant operand, or int() and sqrt() of it
$ vorn 'BEGIN { x = 7; y = x + 1; z = x * 2 - x / 2; w = x % 3; v = x - 0.5; u = x + "3"; t = int(v); q = sqrt(x - 3); print x, y, z, w, v, u, t, q; r = x % 0 }'
> 7 8 10.5 1 6.5 10 6 2
2> vorn: cmd. line:1: fatal: division by zero attempted in `%'
? 2

# Runs of arithmetic: values that are no plain numbers, NaN, -0, copies.
vorn 'BEGIN { for (i = 0; i < 2; i++) { x = "3x"; y = x * 2 + 1; s = "10"; t = "9"; u = (s < t) (s + 0 < t + 0) (s * 1 == 10) (x < 4); v = w * 2 - 1 } print y, u, v }' => 7 1011 -1
vorn 'BEGIN { n = -log(0) - -log(0); for (i = 0; i < 2; i++) { m = n; r = (n == m) (n < 1) (n > 1) (n != m) (n * 2 == m - 1); z = 0 * -1; c = -z; d = 1 / (z - 1) } print r, n * 0, z, c, (z == 0), d }' => 10101 -nan 0 0 1 -1
vorn 'BEGIN { for (i = 0; i < 3; i++) { x = i * 1.5; y = x; x = x + 1; s = "abc"; t = s; u = t * 1 } print x, y, t, u, typeof(y), typeof(t) }' => 4 3 abc 0 number string
printf '1.0 2\n10 9\n' | vorn -v ORS=, '{ a = $1; b = a * 2; c = a; print b, c, (c < 10), (a < $2), ($1 + $2) * 2, c == "1.0", typeof(c), typeof(b) } END { printf "\n" }' => 2 1.0 1 1 6 1 strnum number,20 10 0 0 38 0 strnum number,
vorn 'BEGIN { x = 3; y = 4; if (x * x + y * y == 25 && x * 2 < y * 2 || z > 1) s = "yes"; r = x < y && x * 2 > y; q = !(x * 2 > y); while (x * 2 < 20) x = x * 2 + 0.5; print s, r, q, x, x ^ 2, -x ^ 2, x % 2, int(x / 2), sqrt(x * 4) }' => yes 1 0 13.5 182.25 -182.25 1.5 6 7.34847
vorn 'function f(p, q) { return p * q + p / 2 - (p < q) } function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2) } BEGIN { print f(3, 4), f("2", "5"), f(), f("a", 2), fib(15), fib("10") }' => 12.5 10 0 0 610 10

# A number's text waits for its first use, which makes it under the CONVFMT
# of that moment; under a CONVFMT that may complain it is made at once.
vorn 'BEGIN { for (i = 0; i < 2; i++) x = i / 3 + 1; CONVFMT = "%.2f"; a = x ""; y = x; CONVFMT = "%.3e"; b[y]; for (k in b) print a, k, x "" }' => 1.33 1.333e+00 1.333e+00
vorn 'BEGIN { OFMT = "%.2f"; for (i = 0; i < 2; i++) x = i / 3 + 1; print x, x "", x * 3 }' => 1.33 1.33333 4

=== a number's text made at its assignment under a CONVFMT that complains
$ vorn 'BEGIN { CONVFMT = "%*d"; for (i = 0; i < 2; i++) x = i + 0.5; print "after" }'
2> vorn: cmd. line:1: fatal: not enough arguments to satisfy format string
2>\ \t`%*d'\n
2>\ \t   ^ ran out for this one\n
? 2

=== a division by zero inside a run reports its own line
file p.awk
| BEGIN { x = 1; y = 0
|   for (i = 0; i < 2; i++)
|     z = x * 2 > 1 &&
|       x / y > 0
| }
$ vorn -f p.awk
2> vorn: p.awk:4: fatal: division by zero attempted
? 2

=== a run that stops at its first operation, in a concatenation
$ vorn 'BEGIN { t 1 / x }'
2> vorn: cmd. line:1: fatal: division by zero attempted
? 2

=== LINT turned on while running names the unset variable of a run
$ vorn 'BEGIN { x = 3; for (i = 0; i < 2; i++) { if (i == 1) LINT = 1; y = x * 2 + u } print y }'
> 6
2> vorn: cmd. line:1: warning: reference to uninitialized variable `u'

# A user function that computes on numbers alone (its parameters and
# locals, arithmetic, comparisons, int(), sqrt(), branches, loops, calls of
# such functions) runs on doubles when called with plain numbers; whatever
# the instructions would have something to say about (a zero divisor,
# sqrt's warning, an unset local, a value that is no number, falling off
# the end, a deep recursion, lint) sends the whole call through them.
vorn 'function ack(m, n) { if (m == 0) return n + 1; if (n == 0) return ack(m - 1, 1); return ack(m - 1, ack(m, n - 1)) } function gcd(a, b,   t) { while (b) { t = b; b = a % b; a = t } return a } function sum(n,   i, t) { t = 0; for (i = 1; i <= n; i++) { if (i % 3 == 0) continue; if (i > 50) break; t += i * 2 } return t } function even(n) { return n ? odd(n - 1) : 1 } function odd(n) { return n ? even(n - 1) : 0 } BEGIN { print ack(2, 3), ack(3, 3), gcd(12, 18), gcd(-12, 8), sum(10), sum(100), even(7), odd(7) }' => 9 61 6 -4 74 1734 0 1
vorn 'function f(x, y,   z) { z = x; z *= 2; z -= y; z /= 4; z %= 5; z ^= 2; return (x > y && !(y < 0) || int(x / 2)) * 1000 + z + (x ? -x : sqrt(y)) + x++ + --y + x-- - y++ } BEGIN { print f(3, 1), f(0, 4), f(-2.5, 7), f(1e10, -1) }' => 1005.56 4 1007.5 1e+10
vorn 'function neg(x) { return -x } function cmp(a, b) { return (a < b) (a == b) (a > b) (a != b) (a <= b) (a >= b) } function d(x) { return 1 / x } BEGIN { n = -log(0) - -log(0); print neg(0), atan2(0, neg(0)), d(-log(0)), cmp(n, 1), cmp(1, n), cmp(n, n), cmp(-0, 0), neg(n), neg(-log(0)) }' => 0 3.14159 0 001101 100110 010011 010011 +nan -inf
=== a number function called with what is no plain number, or reaching an unset local or its end
< 12
< 3.50
$ vorn 'function id(x) { return x } function loc(n,  t) { if (n) t = 5; return t } function half(x) { if (x > 0) return x / 2 } { print id($1), typeof(id($1)), id($1) < 9 } END { print loc(1) "|" loc(0) "|" typeof(loc(0)) "|" half(-1) "|" typeof(half(-1)) "|" half(3) "|" id("abc") }'
> 12 strnum 0
> 3.50 strnum 1
> 5||unassigned||unassigned|1.5|abc

=== a number function's diagnostics come from its own instructions and lines
file p.awk
| function r(x) {
|     return sqrt(x)
| }
| function d(a, b,   t) {
|     t = a
|     return t / b
| }
| function u(n,   t) { return t + n }
| BEGIN { print r(16), r(-4); print d(6, 3); print u(1); print d(1, 0) }
$ vorn -f p.awk; vorn --lint -f p.awk 2>&1 | grep -c uninitialized
> 4 -nan
> 2
> 1
> 1
2> vorn: p.awk:2: warning: sqrt: called with negative argument -4
2> vorn: p.awk:6: fatal: division by zero attempted
? 0

=== a number function's recursion deeper than it goes on doubles, also on a small stack
$ vorn 'function d(n) { return n ? 1 + d(n - 1) : 0 } BEGIN { print d(900), d(5000), d(10) }'
$ (ulimit -s 1024; vorn 'function d(n) { return n ? 1 + d(n - 1) : 0 } BEGIN { for (i = 0; i < 70; i++) s += d(400); print s, d(3) }')
> 900 5000 10
> 28000 3

=== a runaway recursion through number functions stops where the instructions would
# AddressSanitizer cannot start under a small address-space limit
file p.awk
| function leaf(x) {
| 	return x * 2
| }
| function r(n) {
| 	return leaf(n) + r(n + 1)
| }
| BEGIN { r(1) }
$ if [ -n "$ASAN_OPTIONS" ]; then echo 'vorn: p.awk:2: fatal: function calls nested more than 1048576 deep'; echo 2; exit; fi
$ (ulimit -v 1000000; vorn -f p.awk 2>&1; echo $?)
> vorn: p.awk:2: fatal: function calls nested more than 1048576 deep
> 2
