# sub, gsub, gensub, match and index.

vorn 'BEGIN { s = "abc"; n = gsub(//, "-", s); t = "xxabc"; m = gsub(/x*/, "-", t); print s, n, t, m }' => -a-b-c- 4 -a-b-c- 4

=== replacement escapes
$ vorn 'BEGIN { r[1] = "[&]"; r[2] = "\\&"; r[3] = "\\\\&"; r[4] = "\\\\\\&"; r[5] = "\\\\\\\\"; r[6] = "\\q"; for (i = 1; i <= 6; i++) { s = "abc"; sub(/b/, r[i], s); print s } }'
> a[b]c
> a&c
> a\bc
> a\&c
> a\\c
> a\qc

vorn 'BEGIN { s = "abc"; sub(/b/, "\\\\x", s); print s }' => a\\xc
vorn --posix 'BEGIN { s = "abc"; sub(/b/, "\\\\x", s); print s }' => a\xc
vorn 'BEGIN { print gensub(/(a)(b)/, "\\2\\1", "g", "abab"), gensub(/(a)(b)/, "\\2\\1", 2, "abab"), gensub(/(a)(b)/, "\\q", "g", "abab"), "[" gensub(/(a)(b)/, "\\3", "g", "abab") "]", gensub(/z/, "y", "g", 42) }' => baba abba qq [] 42

=== gensub how below 1
$ vorn 'BEGIN { print gensub(/(a)(b)/, "\\2\\1", 0, "abab") }'
> baab
2> vorn: cmd. line:1: warning: gensub: third argument `0' treated as 1

vorn 'BEGIN { print gensub(/b/, "x\\", "g", "abc") }' => ax\c
vorn 'BEGIN { x = 123; n = sub(/2/, "x", x); y = 5; m = sub(/9/, "z", y); print x, n, y, m, (y < 10) }' => 1x3 1 5 0 1

=== match with and without an array
$ vorn 'BEGIN { print match("abbc", /b+/), RSTART, RLENGTH; print match("abbc", /z/), RSTART, RLENGTH; match("abbc", /(b)(c)/, m); print m[0], m[1], m[2], m[0, "start"], m[2, "length"]; m["old"] = 1; match("x", /y/, m); n = 0; for (k in m) n++; print n }'
> 2 2 2
> 0 0 -1
> bc b c 3 1
> 0


=== index
$ vorn 'BEGIN { print index("abc", ""), index("", "a"), index("foobar", "bar"); IGNORECASE = 1; print index("FOOBAR", "bar") }'
> 1 0 4
> 4

=== indirect sub with three arguments
$ vorn 'BEGIN { f = "sub"; @f("a", "x", s) }'
2> vorn: cmd. line:1: fatal: sub: can be called indirectly only with two arguments
? 2


vorn 'BEGIN { f = "gensub"; print @f("(a)(b)", "\\2\\1", "g", "ab"), @f("b", "x", 1, "bb") }' => ba xb
vorn 'BEGIN { f = "match"; s = "xabbc"; n = @f(s, "b+"); @f(s, "(a)(b)", m); print n, RSTART, RLENGTH, m[2] }' => 3 2 2 b
vorn 'BEGIN { s = "banana"; n = gsub(/a/, "[&]", s); t = "aaa"; print n, s, sub(/a/, "b", t), t }' => 3 b[a]n[a]n[a] 1 baa
vorn 'BEGIN { s = "hello"; print gsub(/l/, "L", s) gsub(/z/, "Z", s), s }' => 20 heLLo
vorn 'BEGIN { print gensub(/o/, "0", 2, "foo boo"), gensub(/x*/, "-", "g", "abc"), gensub(/b*/, "-", "g", "abc") }' => fo0 boo -a-b-c- -a-c-
vorn 'BEGIN { print index("abcabc", "ca"), index(12345, 34), index("ab", "abc") }' => 3 3 0

=== match into a scalar
$ vorn 'BEGIN { x = 1; match("a", /a/, x) }'
2> vorn: cmd. line:1: fatal: match: third argument is not an array
? 2

=== index lint on numbers
$ vorn --lint 'BEGIN { print index(12, 2) }'
> 2
2> vorn: cmd. line:1: warning: index: received non-string first argument
2> vorn: cmd. line:1: warning: index: received non-string second argument

=== index of an array
$ vorn 'BEGIN { a[1]; print index(a, "x") }'
2> vorn: cmd. line:1: fatal: attempt to use array `a' in a scalar context
? 2

=== indirect split with one argument
$ vorn 'BEGIN { f = "split"; @f("a") }'
2> vorn: cmd. line:1: fatal: indirect call to split requires at least two arguments
? 2
vorn 'BEGIN { x = 42; y = gensub(/4/, "z", 3, x); z = gensub(/9/, "z", 1, x); print y, typeof(y), typeof(x), z, typeof(z) }' => 42 string number 42 number

# Untyped variables and too many arguments through the indirect wrappers.
vorn 'BEGIN { f = "match"; g = "gensub"; print @f("ab", m), @f("ab", "b", a), a[0], "[" @g("a", "b", "g", t) "]", typeof(m) }' => 1 2 b [] unassigned
echo abc | vorn '{ f = "sub"; n = @f(r, "x"); print n, $0 }' => 1 xabc

=== the wrappers refuse more arguments than the built-in takes
$ vorn 'BEGIN { f = "match"; @f("a", "b", m, 1) }'; vorn 'BEGIN { f = "gensub"; @f("a", "b", 1, "a", 5) }'; vorn 'BEGIN { f = "gsub"; @f("a") }'
2> vorn: cmd. line:1: fatal: 4 is invalid as number of arguments for match
2> vorn: cmd. line:1: fatal: 5 is invalid as number of arguments for gensub
2> vorn: cmd. line:1: fatal: gsub: can be called indirectly only with two arguments
? 2

=== replacements past the pieces read at once, and groups that took no part
$ vorn 'BEGIN { s = "ab12cd"; gsub(/[0-9]/, "<&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&>", s); print s; print gensub(/([a-z])([0-9])?/, "[\\2\\1\\0\\3]", "g", "a1b-c") }'
> ab<1111111111111111111111111111111111111111><2222222222222222222222222222222222222222>cd
> [1aa1][bb]-[cc]
