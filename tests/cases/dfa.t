# The program's own DFA matcher: its answers are the C library's, with and
# without VORN_NO_DFA, exact and case-folded; line anchors and newlines,
# intervals, the superset for brackets only the library decides, the
# state and table caps, and patterns too big for a DFA.

=== patterns x texts x IGNORECASE, with and without the DFA
$ vorn -f t.awk >with; VORN_NO_DFA=1 vorn -f t.awk >without; cmp with without && cat with
file t.awk
| # every pattern against every text, exact and case-folded; a ! marks a
| # text where ~ and match() disagree
| BEGIN {
| 	r[++n] = @/ab|cd/;        s[n] = "ab|cd"
| 	r[++n] = @/^a/;           s[n] = "^a"
| 	r[++n] = @/b$/;           s[n] = "b$"
| 	r[++n] = @/(a|b)*abb/;    s[n] = "(a|b)*abb"
| 	r[++n] = @/[^a]b/;        s[n] = "[^a]b"
| 	r[++n] = @/a{2,3}/;       s[n] = "a{2,3}"
| 	r[++n] = @/x{0}/;         s[n] = "x{0}"
| 	r[++n] = @/^bx{0}$/;      s[n] = "^bx{0}$"
| 	r[++n] = @/\yb/;          s[n] = "\\yb"
| 	r[++n] = @/\<a/;          s[n] = "\\<a"
| 	r[++n] = @/b\>/;          s[n] = "b\\>"
| 	r[++n] = @/x[[=a=]]/;     s[n] = "x[[=a=]]"
| 	r[++n] = @/[[.a.]]b/;     s[n] = "[[.a.]]b"
| 	r[++n] = @/[[:alpha:]]+ /; s[n] = "[[:alpha:]]+ "
| 	r[++n] = @/[[:upper:]]/;  s[n] = "[[:upper:]]"
| 	r[++n] = @/[[:lower:]]b/; s[n] = "[[:lower:]]b"
| 	r[++n] = @/ba+b?/;        s[n] = "ba+b?"
| 	r[++n] = @//;             s[n] = ""
| 	r[++n] = @/a.b/;          s[n] = "a.b"
| 	r[++n] = @/(a.b)/;        s[n] = "(a.b)"
| 	r[++n] = @/^$/;           s[n] = "^$"
| 	r[++n] = @/(^a|b$)/;      s[n] = "(^a|b$)"
| 	r[++n] = @/a|/;           s[n] = "a|"
| 	r[++n] = @/()/;           s[n] = "()"
| 	r[++n] = @/\n./;          s[n] = "\\n."
| 	r[++n] = @/[\200-\377]/;  s[n] = "[\\200-\\377]"
| 	r[++n] = @/[^[:space:]]+$/; s[n] = "[^[:space:]]+$"
| 	r[++n] = @/[@-Z]x/;       s[n] = "[@-Z]x"
| 	t[++m] = ""; t[++m] = "a"; t[++m] = "abb"; t[++m] = "a\nb"; t[++m] = "xy\naabb\n"
| 	t[++m] = "\351b\377a"; t[++m] = "B A"; t[++m] = "aab"; t[++m] = "cd.xA"; t[++m] = "_x"
| 	t[++m] = "baab"; t[++m] = "xa b"
| 	for (IGNORECASE = 0; IGNORECASE <= 1; IGNORECASE++)
| 		for (i = 1; i <= n; i++) {
| 			line = IGNORECASE " " s[i] ":"
| 			for (j = 1; j <= m; j++) {
| 				a = t[j] ~ r[i]
| 				line = line " " a (a != (match(t[j], r[i]) > 0) ? "!" : "")
| 			}
| 			print line
| 		}
| }
> 0 ab|cd: 0 0 1 0 1 0 0 1 1 0 1 0
> 0 ^a: 0 1 1 1 0 0 0 1 0 0 0 0
> 0 b$: 0 0 1 1 0 0 0 1 0 0 1 1
> 0 (a|b)*abb: 0 0 1 0 1 0 0 0 0 0 0 0
> 0 [^a]b: 0 0 1 1 1 1 0 0 0 0 0 1
> 0 a{2,3}: 0 0 0 0 1 0 0 1 0 0 1 0
> 0 x{0}: 1 1 1 1 1 1 1 1 1 1 1 1
> 0 ^bx{0}$: 0 0 0 0 0 0 0 0 0 0 0 0
> 0 \yb: 0 0 0 1 0 1 0 0 0 0 1 1
> 0 \<a: 0 1 1 1 1 1 0 1 0 0 0 0
> 0 b\>: 0 0 1 1 1 1 0 1 0 0 1 1
> 0 x[[=a=]]: 0 0 0 0 0 0 0 0 0 0 0 1
> 0 [[.a.]]b: 0 0 1 0 1 0 0 1 0 0 1 0
> 0 [[:alpha:]]+ : 0 0 0 0 0 0 1 0 0 0 0 1
> 0 [[:upper:]]: 0 0 0 0 0 0 1 0 1 0 0 0
> 0 [[:lower:]]b: 0 0 1 0 1 0 0 1 0 0 1 0
> 0 ba+b?: 0 0 0 0 0 0 0 0 0 0 1 0
> 0 : 1 1 1 1 1 1 1 1 1 1 1 1
> 0 a.b: 0 0 1 1 1 0 0 1 0 0 1 1
> 0 (a.b): 0 0 1 1 1 0 0 1 0 0 1 1
> 0 ^$: 1 0 0 0 0 0 0 0 0 0 0 0
> 0 (^a|b$): 0 1 1 1 0 0 0 1 0 0 1 1
> 0 a|: 1 1 1 1 1 1 1 1 1 1 1 1
> 0 (): 1 1 1 1 1 1 1 1 1 1 1 1
> 0 \n.: 0 0 0 1 1 0 0 0 0 0 0 0
> 0 [\200-\377]: 0 0 0 0 0 1 0 0 0 0 0 0
> 0 [^[:space:]]+$: 0 1 1 1 0 1 1 1 1 1 1 1
> 0 [@-Z]x: 0 0 0 0 0 0 0 0 0 0 0 0
> 1 ab|cd: 0 0 1 0 1 0 0 1 1 0 1 0
> 1 ^a: 0 1 1 1 0 0 0 1 0 0 0 0
> 1 b$: 0 0 1 1 0 0 0 1 0 0 1 1
> 1 (a|b)*abb: 0 0 1 0 1 0 0 0 0 0 0 0
> 1 [^a]b: 0 0 1 1 1 1 0 0 0 0 0 1
> 1 a{2,3}: 0 0 0 0 1 0 0 1 0 0 1 0
> 1 x{0}: 1 1 1 1 1 1 1 1 1 1 1 1
> 1 ^bx{0}$: 0 0 0 0 0 0 0 0 0 0 0 0
> 1 \yb: 0 0 0 1 0 1 1 0 0 0 1 1
> 1 \<a: 0 1 1 1 1 1 1 1 0 0 0 0
> 1 b\>: 0 0 1 1 1 1 1 1 0 0 1 1
> 1 x[[=a=]]: 0 0 0 0 0 0 0 0 1 0 0 1
> 1 [[.a.]]b: 0 0 1 0 1 0 0 1 0 0 1 0
> 1 [[:alpha:]]+ : 0 0 0 0 0 0 1 0 0 0 0 1
> 1 [[:upper:]]: 0 1 1 1 1 1 1 1 1 1 1 1
> 1 [[:lower:]]b: 0 0 1 0 1 0 0 1 0 0 1 0
> 1 ba+b?: 0 0 0 0 0 0 0 0 0 0 1 0
> 1 : 1 1 1 1 1 1 1 1 1 1 1 1
> 1 a.b: 0 0 1 1 1 0 0 1 0 0 1 1
> 1 (a.b): 0 0 1 1 1 0 0 1 0 0 1 1
> 1 ^$: 1 0 0 0 0 0 0 0 0 0 0 0
> 1 (^a|b$): 0 1 1 1 0 0 0 1 0 0 1 1
> 1 a|: 1 1 1 1 1 1 1 1 1 1 1 1
> 1 (): 1 1 1 1 1 1 1 1 1 1 1 1
> 1 \n.: 0 0 0 1 1 0 0 0 0 0 0 0
> 1 [\200-\377]: 0 0 0 0 0 1 0 0 0 0 0 0
> 1 [^[:space:]]+$: 0 1 1 1 0 1 1 1 1 1 1 1
> 1 [@-Z]x: 0 0 0 0 0 0 0 0 0 1 0 0

# past 1024 states: the caps and the flush
vorn 'BEGIN { srand(7); for (i = 0; i < 3000; i++) { s = ""; for (j = 0; j < 60; j++) s = s (rand() < 0.5 ? "a" : "b"); if ((s "c") ~ /(a|b)*a(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)c/) n++; if (substr(s, 50, 1) == "a") m++ } print (n == m), (n > 1000) }' => 1 1

# brackets only the C library decides, behind the superset
echo xa | vorn '/x[[=a=]]/ { print "m" }' => m
echo ya | vorn '/x[[=a=]]/ { print "m" }' =>

# newlines inside the text are ordinary bytes for ^, $ and .
vorn 'BEGIN { s = "a\nb"; print (s ~ /^b/), (s ~ /a$/), (s ~ /a.b/), (s ~ /^a.b$/) }' => 0 0 1 1
vorn 'BEGIN { print ("" ~ //), ("" ~ /x*/), ("" ~ /x/) }' => 1 1 0
echo ABC | vorn 'BEGIN { IGNORECASE = 1 } /[[:lower:]]b/ { print "m" }' => m

=== interval past the C library's limit
$ vorn 'BEGIN { r = "a{1,40000}"; print ("a" ~ r) }'
2> vorn: cmd. line:1: fatal: invalid regexp: Regular expression too big: /a{1,40000}/
? 2

# too big for a DFA: the C library answers
vorn 'BEGIN { print ("ab" ~ /a{0,1000}b/), ("b" ~ /^a{0}b$/) }' => 1 1

# a field followed by a newline in the record: the byte after the text
# never continues a match
printf 'ab\ncd' | vorn -v RS=x -F'\n' '{ print ($1 ~ /(b)\n/), ($1 ~ /(b)$/) }' => 0 1

# read as the C library reads them: a repetition right after an anchor is
# a plain byte; inside a match $ holds before a newline it takes and ^
# after one, at its edges only the ends of the text count
vorn 'BEGIN { print ("a*" ~ /(a)$*/), ("x*y" ~ /x\<*y/), ("a\nb" ~ /a$\nb/), ("foo\nbar" ~ /foo$.*/), ("x\nb" ~ /x\n^b/), ("x\nb" ~ /(^b)/), ("*a" ~ /(^*a)/) }' => 0 0 1 1 1 0 1
# case folding goes through the case table, ranges too
vorn 'BEGIN { IGNORECASE = 1; print ("_" ~ /(x|[@-Z])/), ("_" ~ /(x|[A-z])/), ("a" ~ /(x|[^A])/), ("Q" ~ /(x|[[:lower:]])/) }' => 1 0 0 1

# a dynamic regexp past its nine DFAs; the DFA as a no-match filter for
# split, FS and gsub
vorn 'BEGIN { for (i = 0; i < 15; i++) { r = "(" i ")+$"; n += ("x" i i ~ r) } print n }' => 15
echo a1b22c | vorn -F '[0-9]+|x' '{ print NF, $2 }' => 3 b
echo abc | vorn -F '[0-9]+|x' '{ print NF }' => 1

=== gsub over a text with and without a match
$ vorn 'BEGIN { s = "aXbXc"; n = gsub(/X|Y/, "-", s); print n, s; t = "abc"; print gsub(/X|Y/, "-", t), t }'
> 2 a-b-c
> 0 abc

# the syntax of each mode
vorn --traditional 'BEGIN { print ("a{2}" ~ /(a{2})/), ("aa" ~ /(a{2})/) }' => 1 0
vorn --re-interval --traditional 'BEGIN { print ("a{2}" ~ /(a{2})/), ("aa" ~ /(a{2})/) }' => 0 1
vorn --posix 'BEGIN { print ("a.b" ~ /(a\.b)/), ("axb" ~ /(a\056b)/), ("xx" ~ /^(x{1,2})$/), ("xxx" ~ /^(x{1,2})$/) }' => 1 1 1 0

=== match() with and without a match
$ vorn 'BEGIN { print match("xxabb", /(a|b)*abb/), RSTART, RLENGTH; print match("abab", /(a|b)*abb/), RSTART, RLENGTH }'
> 3 3 3
> 0 0 -1

# a dynamic regexp whose variable grows in place is compiled again
vorn 'BEGIN { r = "a"; s = "aaa"; for (i = 1; i <= 4; i++) { out = out sep (s ~ r) (s ~ ("^" r "$")); sep = " "; r = r "a" } print out }' => 10 10 11 00

# states of thousands of positions: their follow sets were merged one by one
echo x | vorn '{ while (n++ < 1800) s = s "[(]\\("; while (m++ < 3600) t = t "("; print match(t, s), (t ~ s), (t "x" ~ (s "x$")) }' => 1 1 1

=== an escaped comma in an interval is the comma, with and without the DFA
$ vorn 'BEGIN { r = "^U{2\\,3}$"; print ("UU" ~ r), ("UUUU" ~ r), ("U{2,3}" ~ r), match("xUUU", r) }'
$ VORN_NO_DFA=1 vorn 'BEGIN { r = "^U{2\\,3}$"; print ("UU" ~ r), ("UUUU" ~ r), ("U{2,3}" ~ r), match("xUUU", r) }'
> 1 0 0 0
> 1 0 0 0
2> vorn: cmd. line:1: warning: regexp escape sequence `\,' is not a known regexp operator
2> vorn: cmd. line:1: warning: regexp escape sequence `\,' is not a known regexp operator
