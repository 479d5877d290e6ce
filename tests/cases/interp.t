# The interpreter: expressions, assignments, control flow, the record loop,
# calls and frames.

# ---------------------------------------------------------------- values and assignments
vorn 'BEGIN { x = 1; y = x; x++; ++x; x += 10; print x, y, x - y, -x, !x, !"" }' => 13 1 12 -13 0 1
vorn 'BEGIN { x = 5; y = x; x++; print x, y }' => 6 5
vorn 'BEGIN { i = 3; print i++ + ++i, i--, --i, i }' => 8 5 3 3
vorn 'BEGIN { print 7 % 3, -7 % 3, 2 ^ 10, 2 ^ -1, 2 ** 3, 7 / 2 }' => 1 -1 1024 0.5 8 3.5
vorn 'BEGIN { x = 2; x *= 3; x -= 1; x /= 2; x %= 2; x ^= 3; print x }' => 0.125
vorn 'BEGIN { s = "a"; s = s "b"; s = s s; t = s; s = s "c"; print s, t }' => ababc abab
vorn 'BEGIN { x = 3; s = x; s = s "y"; print s, x }' => 3y 3
vorn 'BEGIN { while (n++ < 1000) s = s "x"; print gsub(/x/, "y", s), s ~ /^y+$/, s ~ /x/ }' => 1000 1 0
vorn 'BEGIN { print (1 == 1), (1 < 2), ("a" > "b"), ("10" < "9"), (10 < 9), (2 >= 2), (2 <= 1), (1 != 1) }' => 1 1 0 1 0 1 0 0
vorn 'BEGIN { print (1 && 0), (1 || 0), (0 || ""), ("a" && "b"), !0 }' => 0 1 0 1 1
vorn 'BEGIN { x = "A"; print x ~ /a/, x ~ "A", x !~ /A/, "abc" ~ "b." }' => 0 1 0 1
vorn 'BEGIN { a[1] = 1; a[2]; for (k in a) n++; print n, (1 in a), (3 in a), ((1, 2) in a) }' => 2 1 0 0
vorn 'BEGIN { a[1, 2] = 3; for (k in a) print (k == 1 SUBSEP 2), a[k], ((1, 2) in a) }' => 1 3 1
vorn 'BEGIN { a[1] = 1; a[1]++; a[1] += 2; print a[1], a[2]++, a[2] }' => 4 0 1

=== division by zero
$ vorn 'BEGIN { x = 0; print 1 % x }'
2> vorn: cmd. line:1: fatal: division by zero attempted in `%'
? 2

=== division by zero, quotient
$ vorn 'BEGIN { x = 0; print 1 / x }'
2> vorn: cmd. line:1: fatal: division by zero attempted
? 2

=== array in a scalar context
$ vorn 'BEGIN { a[1]; print a + 1 }'
2> vorn: cmd. line:1: fatal: attempt to use array `a' in a scalar context
? 2

=== FUNCTAB assignment refused
$ vorn 'function f() {} BEGIN { FUNCTAB["f"] = 1 }'
2> vorn: cmd. line:1: fatal: cannot assign to elements of FUNCTAB
? 2

=== arrays of arrays
$ vorn 'BEGIN { a["x"]["y"] = 1; for (k in a["x"]) print k; a["s"] = 1; a["s"]["t"] = 2 }'
> y
2> vorn: cmd. line:1: fatal: attempt to use scalar `a["s"]' as an array
? 2

=== SYMTAB and FUNCTAB
$ vorn 'function f() {} BEGIN { x = 1; SYMTAB["x"] = 5; print x, FUNCTAB["f"], SYMTAB["NR"]; SYMTAB["nosuch"] = 1 }'
> 5 f 0
2> vorn: cmd. line:1: fatal: cannot assign to arbitrary elements of SYMTAB
? 2

=== a built-in variable assigned through SYMTAB takes effect as under its own name
$ printf 'a b\nc,d e\nf\n' | vorn 'NR == 1 { SYMTAB["NF"] = 1; print; SYMTAB["FS"] = ","; SYMTAB["NR"] = 10; print NR } NR == 11 { print $1; SYMTAB["NR"]++; getline SYMTAB["OFS"] } END { $0 = "x,y"; $1 = $1; print NR, $0; sub(/3/, "7", SYMTAB["NR"]); print NR }'
> a
> 10
> c
> 13fxfy
> 17

# A name the program mentions but has not used yet reads through SYMTAB as
# the empty value, and the variable stays usable afterwards.
vorn 'BEGIN { y = SYMTAB["x"]; s = s SYMTAB["x"] "|"; printf "%s|%d%s %d ", y, length(SYMTAB["x"]), s, x + 0; x = 2; print SYMTAB["x"] }' => |0| 0 2

=== fields and OFS
$ echo 'a b c' | vorn '{ $2 = "X"; OFS = "-"; print; $1 = $1; print }'
> a X c
> a-X-c

=== negative field
$ echo 'a' | vorn '{ x = -1; print $x }'
2> vorn: cmd. line:1: (FILENAME=- FNR=1) fatal: attempt to access field -1
? 2

# ---------------------------------------------------------------- control flow
vorn 'BEGIN { a[10]; a[9]; a[100]; PROCINFO["sorted_in"] = "@ind_num_asc"; for (k in a) { print k; delete a[100] } }' | tr '\n' ' '; echo => 9 10 100 
vorn 'BEGIN { for (i = 0; i < 5; i++) { if (i == 1) continue; if (i == 4) break; s = s i }; print s }' => 023
vorn 'BEGIN { do { n++ } while (n < 3); print n }' => 3
vorn 'BEGIN { switch (3) { case 1: print "one"; break; case 3: print "three"; case 4: print "four"; break; default: print "d" } }' | tr '\n' ' '; echo => three four 
vorn 'BEGIN { switch ("abc") { case /^x/: print "x"; break; case /b/: print "b"; break; default: print "d" } }' => b
vorn 'BEGIN { switch (9) { case 1: print "one"; break; default: print "d" } }' => d
vorn 'BEGIN { x = 1 ? "y" : "n"; print x, (0 ? "y" : "n") }' => y n
vorn 'BEGIN { a[1]; a[2]; for (k in a) delete a[k]; for (k in a) n++; print n + 0, k }' => 0 1
vorn 'BEGIN { a[1]; a[2]; delete a; for (k in a) n++; a[3] = 1; delete a[3]; for (k in a) n++; print n + 0, (3 in a) }' => 0 0

=== exit from BEGIN runs END
$ vorn 'BEGIN { exit 3 } END { print "end"; exit }'; echo $?
> end
> 3

=== next from BEGIN
$ vorn 'function f() { next } BEGIN { f() }'
2> vorn: cmd. line:1: fatal: `next' cannot be called from a `BEGIN' rule
? 2

=== exit from a function
$ vorn 'function f() { exit 4 } BEGIN { f(); print "no" } END { print "end" }'; echo $?
> end
> 4

# ---------------------------------------------------------------- rules, input and exit
=== range patterns and next
$ printf '1\n2\n3\n4\n5\n' | vorn '$1 == 2, $1 == 4 { if ($1 == 3) next; print } END { print NR }'
> 2
> 4
> 5

=== range that starts and ends on one record
$ printf '1\n2\n3\n' | vorn '$1 == 2, $1 == 2'
> 2

=== plain getline in BEGIN
$ printf 'l1\nl2\n' | vorn 'BEGIN { getline; print "got " $0 } { print }'
> got l1
> l2

=== getline into a variable at the end of input
$ printf 'a\n' | vorn '{ r = getline x; print r, NR, x "." }'
> 0 1 .

=== exit from BEGINFILE with a getline variable on the stack
$ printf 'a\n' > f1; printf 'b\n' > f2; vorn 'BEGINFILE { if (FILENAME == "f2") exit 5 } { getline line }' f1 f2; echo $?
> 5

=== nextfile and ENDFILE
$ printf 'a\nb\n' > f1; printf 'c\n' > f2; vorn 'FNR == 1 { print FILENAME, $0; nextfile } ENDFILE { print "end", FILENAME }' f1 f2
> f1 a
> end f1
> f2 c
> end f2

# ---------------------------------------------------------------- calls
vorn 'function f(n) { return n ? 1 + f(n - 1) : 0 } BEGIN { print f(50000) }' => 50000
vorn 'function g(arr, s,   loc, r) { arr["k"] = 1; s = 9; r = (1 in loc); loc[1] = 2; return r } BEGIN { x = 5; print g(a, x), a["k"], x, g(a, x) }' => 0 1 5 0
vorn 'function add(a, b) { return a + b } BEGIN { f = "add"; print @f(2, 3); f = "sprintf"; print @f("%s-%s-%s", "a", "b", "c") }' | tr '\n' ' '; echo => 5 a-b-c 
VORN_STACKSIZE=1 vorn 'function f(a, b, c) { return a + b + c } BEGIN { x = 1; print f(x, f(x, x, x), x + (x + (x + x))) }' => 8
vorn 'function fill(a) { a[1] = "x" } BEGIN { fill(arr); print arr[1] }' => x
vorn 'function f(a) { a[1] = 1 } function g(b) { f(b) } BEGIN { g(z); for (k in z) print k, z[k] }' => 1 1
vorn 'function f(x,   k, n) { x[1] = 1; for (k in x) n++; return n } BEGIN { print f(), f() }' => 1 1
vorn 'function f() { } BEGIN { x = f(); print "[" x "]" }' => []
# Frames are used again by later calls with as many slots: a slot that was
# an array, a reference or a scalar made from one starts fresh each time.
vorn 'function a(p, q) { q[1] = p; return length(q) } function s(p, q) { return p q } function r(p, q) { p = 7; return typeof(q) } BEGIN { for (i = 0; i < 3; i++) o = o a(i) s(i, "x") r(u) s(i) typeof(u); print o, "[" u "]" }' => 10xuntyped0unassigned11xuntyped1unassigned12xuntyped2unassigned []
vorn 'function b(p,   l) { if (p > 0) { l[p] = p; b(p - 1); return length(l) p } } function c(x, y) { return x + y } BEGIN { print b(3), c(1, 2), b(1), c(c(1, 1), c(2, 2)) }' => 13 3 11 6
vorn 'BEGIN { f = "index"; print @f("abcd", "c") }' => 3
vorn 'BEGIN { f = "length"; print @f("abcd") }' => 4
echo old | vorn 'function h(r) { $0 = "new"; return r } { print h($0), $0 }' => old new

=== more arguments than declared
$ vorn 'function f(a) { return a } BEGIN { print f(1, 2) }'
> 1
2> vorn: cmd. line:1: warning: function `f' called with more arguments than declared

=== indirect call through a variable holding a variable name
$ vorn 'BEGIN { v = 1; f = "v"; @f() }'
2> vorn: cmd. line:1: fatal: function called indirectly through `f' does not exist
? 2

=== indirect call of an unknown name
$ vorn 'BEGIN { f = "nosuch"; @f() }'
2> vorn: cmd. line:1: fatal: `nosuch' is not a function, so it cannot be called indirectly
? 2

=== array parameter assigned as a scalar
$ vorn 'function f(a) { a = 1 } BEGIN { b[1]; f(b) }'
2> vorn: cmd. line:1: fatal: attempt to use array `a (from b)' in a scalar context
? 2

=== lint: unset variable and element
$ vorn --lint 'BEGIN { x = y; a[1] = 1; z = a[2] }'
2> vorn: cmd. line:1: warning: reference to uninitialized variable `y'
2> vorn: cmd. line:1: warning: reference to uninitialized element `a["2"]'

=== lint: each read of an unset field
$ echo 'a b' | vorn --lint '{ x = $5; y = $5; z = $2; $6++ }'
2> vorn: cmd. line:1: (FILENAME=- FNR=1) warning: reference to uninitialized field `$5'
2> vorn: cmd. line:1: (FILENAME=- FNR=1) warning: reference to uninitialized field `$5'
2> vorn: cmd. line:1: (FILENAME=- FNR=1) warning: reference to uninitialized field `$6'

# An indirect call of a built-in: an untyped argument is a scalar where the
# built-in wants a value, stays untyped where it takes an array or a type.
vorn 'BEGIN { f = "toupper"; g = "index"; h = "sprintf"; print "[" @f(m) "]", @g(m, "a"), "[" @h("%s|", n) "]", typeof(m) }' => [] 0 [|] unassigned
vorn 'BEGIN { f = "split"; g = "typeof"; h = "isarray"; print @f("a b", m), typeof(m), @g(u), @h(v), typeof(v) }' => 2 array untyped 0 untyped
vorn 'function k(p) { f = "substr"; return @f(p, 1) } BEGIN { print "[" k(q) "]" }' => []
echo abc | vorn '{ f = "length"; print @f(), @f("xy") }' => 3 2
vorn 'function k(p) { f = "typeof"; g = "length"; h = "split"; return @f(p) " " @g(p) " " @h("a b c", q) } BEGIN { x[1]; x[2]; print k(x), k(y) }' => array 2 3 untyped 0 3

=== an indirect call of a built-in with a count it does not take
$ vorn 'BEGIN { f = "index"; print @f("abc") }'; vorn 'BEGIN { f = "rand"; print @f(1) }'; vorn 'BEGIN { f = "split"; @f("a", b, " ", c, 5) }'
2> vorn: cmd. line:1: fatal: 1 is invalid as number of arguments for index
2> vorn: cmd. line:1: fatal: 1 is invalid as number of arguments for rand
2> vorn: cmd. line:1: fatal: 5 is invalid as number of arguments for split
? 2

=== getline into an element or field that BEGINFILE or ENDFILE rules free
$ printf 'a\n' > f1; printf 'b\n' > f2; vorn 'BEGINFILE { delete c; $0 = "p q r s t"; NF = 40 } ENDFILE { delete c } FNR == 1 && FILENAME == "f1" { getline c[1]; x = c[1]; getline $3; print x, length(c), $3, NF; print getline c[2], length(c) }' f1 f2 f1
> b 0 a 40
> 0 0
