# The pretty-printer (-o) and the profiler (-p): the program written back
# as text, with execution counts when profiling, and the profiling signals.
# (make test also runs every program of these tables as it prints back.)

# ---- -o: layout and parentheses
=== a pattern rule and an END rule
$ vorn -o- "$(printf '/[ab]/ { n++ }\nEND { print n }')"
> /[ab]/ {
>\ \tn++\n
> }
>
> END {
>\ \tprint n\n
> }
>

=== the program's own parentheses stay, the printer adds only what precedence needs
$ vorn -o- 'BEGIN { x = (a + b) * c; y = a - (b - c); z = 1 " " 2 - 1; w = - -v; if (!(a == b)) print $(i + 1) }'
> BEGIN {
>\ \tx = (a + b) * c\n
>\ \ty = a - (b - c)\n
>\ \tz = 1 " " (2 - 1)\n
>\ \tw = -(-v)\n
>\ \tif (! (a == b)) {\n
>\ \t\tprint $(i + 1)\n
>\ \t}\n
> }
>

=== functions follow the rules in name order, each after an empty line
$ vorn -o- 'function zz() { return 1 } function aa(x, y) { y = x * 2; return (x + y) } BEGIN { print aa(1) + zz() }'
> BEGIN {
>\ \tprint aa(1) + zz()\n
> }
>
>
> function aa(x, y)
> {
>\ \ty = x * 2\n
>\ \treturn (x + y)\n
> }
>
> function zz()
> {
>\ \treturn 1\n
> }

=== statements, literals as written, generated arguments
$ vorn -o- 'BEGIN { for (;;) break; do i--; while (i > 0); print a, b > "f"; print; print > "g"; printf "%d\n", 1 | "cat"; "cmd" | getline x; getline < "f"; getline; x = 1.50; y = 0x1A; z = 1e3; s = "a\tb\310\"\\"; r = @/x+/; if ($0 !~ /re/) exit 1; delete a[i, j]; delete a[i][j]; delete a; gsub(/a/,"b"); print length; n = split(s, q); exit }' | sed 's/^\t//'
> BEGIN {
> for (;;) {
>\ \tbreak\n
> }
> do {
>\ \ti--\n
> } while (i > 0)
> print(a, b) > "f"
> print
> print > "g"
> printf("%d\n", 1) | "cat"
> "cmd" | getline x
> getline < "f"
> getline
> x = 1.50
> y = 0x1A
> z = 1e3
> s = "a\tb\310\"\\"
> r = @/x+/
> if ($0 !~ /re/) {
>\ \texit 1\n
> }
> delete a[i, j]
> delete a[i][j]
> delete a
> gsub(/a/, "b", $0)
> print length($0)
> n = split(s, q, FS)
> exit
> }
>

=== loops, switch, ranges, else-if chains, conditional expressions
$ vorn -o- 'NR == 1, /x/ { for (k in a) { if (k) continue }; for (i = 0; i < 3; i++) s = s i; for (; i; ) i--; while (n < 3) n++; switch ($1) { case 1: print "one"; break; case /re/: print "re"; default: print "d" } } { if (a) x = 1; else if (b) x = 2; else x = 3; y = a ? b : c ? d : e; z = (a ? b : c) ? d : e }'
> NR == 1, /x/ {
>\ \tfor (k in a) {\n
>\ \t\tif (k) {\n
>\ \t\t\tcontinue\n
>\ \t\t}\n
>\ \t}\n
>\ \tfor (i = 0; i < 3; i++) {\n
>\ \t\ts = s i\n
>\ \t}\n
>\ \tfor (; i; ) {\n
>\ \t\ti--\n
>\ \t}\n
>\ \twhile (n < 3) {\n
>\ \t\tn++\n
>\ \t}\n
>\ \tswitch ($1) {\n
>\ \tcase 1:\n
>\ \t\tprint "one"\n
>\ \t\tbreak\n
>\ \tcase /re/:\n
>\ \t\tprint "re"\n
>\ \tdefault:\n
>\ \t\tprint "d"\n
>\ \t}\n
> }
>
> {
>\ \tif (a) {\n
>\ \t\tx = 1\n
>\ \t} else if (b) {\n
>\ \t\tx = 2\n
>\ \t} else {\n
>\ \t\tx = 3\n
>\ \t}\n
>\ \ty = a ? b : c ? d : e\n
>\ \tz = (a ? b : c) ? d : e\n
> }
>

=== operators: unary signs, increments, concatenation, in, match, assignments
$ vorn -o- 'BEGIN { a = -(--q) + - -w + ! ! v - - - i; b = i++ + ++i; c = x " " -1; d = x (-1) y; e = (1, 2) in arr; f = k in arr; g = x ~ y; h = x ~ /a\/b/; i = !/re/; j = x = y += 2; k = $i++ $(NF - 1) $NF - 1; l = 2 ^ 3 ^ 2; m = (2 ^ 3) ^ 2; fn = "f"; @fn(1) }' | sed -n '2,15p'
>\ \ta = -(--q) + -(-w) + ! ! v - -(-i)\n
>\ \tb = i++ + ++i\n
>\ \tc = x (" " - 1)\n
>\ \td = x (-1) y\n
>\ \te = (1, 2) in arr\n
>\ \tf = k in arr\n
>\ \tg = x ~ y\n
>\ \th = x ~ /a\\/b/\n
>\ \ti = $0 !~ /re/\n
>\ \tj = x = y += 2\n
>\ \tk = $i++ $(NF - 1) ($NF - 1)\n
>\ \tl = 2 ^ 3 ^ 2\n
>\ \tm = (2 ^ 3) ^ 2\n
>\ \tfn = "f"\n

=== a printed item that holds > or | keeps its parentheses after print
$ vorn -o- 'BEGIN { print (1 > 2); print (a > b), c; print ("cmd" | getline); print (x, a = b > c); print (x, "c" | getline); printf > "out" }' | sed -n '2,7p'
>\ \tprint (1 > 2)\n
>\ \tprint (a > b), c\n
>\ \tprint ("cmd" | getline)\n
>\ \tprint(x, a = b > c)\n
>\ \tprint(x, "c" | getline)\n
>\ \tprintf > "out"\n

=== - --x and + ++x do not read back as decrements
$ vorn -o- 'BEGIN { x = - --y; z = + ++w; print x, z }' | sed -n '2,3p'
>\ \tx = -(--y)\n
>\ \tz = +(++w)\n

=== namespaces: names shown as the current namespace reads them
$ vorn -o- '@namespace "ns"; BEGIN { v = 1; print v, awk::x, NR }'
> @namespace "ns"
>
> BEGIN {
>\ \tv = 1\n
>\ \tprint v, awk::x, NR\n
> }
>

=== a function in a namespace, and a name outside it
$ vorn -o- '@namespace "ns"; function f(p) { return p + g + awk::h } BEGIN { print f(1) }'
> BEGIN {
>\ \tprint ns::f(1)\n
> }
>
> @namespace "ns"
>
>
> function f(p)
> {
>\ \treturn (p + g + awk::h)\n
> }

=== comments are kept with -o
$ vorn -o- -f c.awk
file c.awk
| # leading
| BEGIN {
| 	x = 1   # after x
| 	while (x < 3)   # while
| 		x++
| 	if (x) {   # if
| 		y = 2
| 	}
| }
| # before f
| function f(a) { return a }
| # after f
> # leading
> BEGIN {
>\ \tx = 1\t# after x\n
>\ \twhile (x < 3) {\t# while\n
>\ \t\tx++\n
>\ \t}\n
>\ \tif (x) {\t# if\n
>\ \t\ty = 2\n
>\ \t}\n
> }
>
>
> # before f
> function f(a)
> {
>\ \treturn a\n
> }
>
> # after f

=== @load lines are printed and nothing is loaded; @include files come back inline and as comments
$ vorn -o- -f p.awk
file lib.awk
| function lf() { return 1 }
file p.awk
| @load "ext" # a lib
| @include "lib.awk"
| BEGIN { print lf() }
>\ @load "ext"\t# a lib\n
>
> BEGIN {
>\ \tprint lf()\n
> }
>
>
> # Included files (-i and/or @include)
>
> # @include "lib.awk"
>
>
> function lf()
> {
>\ \treturn 1\n
> }

=== -o runs nothing and writes awkprof.out by default; "-", /dev/stdout and /dev/stderr are streams
$ vorn -o 'BEGIN { print "ran" }'; cat awkprof.out; vorn -o/dev/stdout 'BEGIN { }'; vorn --pretty-print=/dev/stderr 'END { }' 2>&1
> BEGIN {
>\ \tprint "ran"\n
> }
>
> BEGIN {
> }
>
> END {
> }
>

=== a comment inside an expression nested too deep
$ deep() { printf 'BEGIN {'; for i in $(seq $1); do printf ' if (1) {'; done; printf ' x = a && # c\n b'; for i in $(seq $1); do printf ' }'; done; echo ' }'; }
$ deep 26 > p26.awk; deep 25 > p25.awk
$ vorn -o- -f p25.awk | grep -c '^	* b$'; vorn -o- -f p26.awk >/dev/null
> 1
2> vorn: p26.awk:2: fatal: Program indentation level too deep. Consider refactoring your code
? 2

# ---- -p: counts and headers
=== the profile of a pattern rule and an END rule
$ printf 'a\nb\nc\n' | vorn -pp "$(printf '/[ab]/ { n++ }\nEND { print n }')"; sed '1,2d' p
> 2
>\ \t# Rule(s)\n
>
>\      3  /[ab]/ { # 2\n
>\      2  \tn++\n
>\ \t}\n
>
>\ \t# END rule(s)\n
>
>\ \tEND {\n
>\      1  \tprint n\n
>\ \t}\n
>

=== the header line, then an empty line
$ vorn -pp 'BEGIN { }'; head -n 2 p | sed 's/created .*/created DATE/'
>\ \t# vorn profile, created DATE\n
>

=== the functions section
$ vorn -pf "$(printf 'function f(x) { return x * 2 }\nBEGIN { print f(1) + f(2) }')"; sed -n '/Functions/,$p' f
> 6
>\ \t# Functions, listed alphabetically\n
>
>\      2  function f(x)\n
>\ \t{\n
>\      2  \treturn (x * 2)\n
>\ \t}\n

=== each rule-kind header once; branches and loops with their counts
$ printf '1\n2\n3\n4\n' | vorn -p- 'BEGIN { } BEGIN { } { if ($1 == 1) a++; else if ($1 == 2) b++; else c++ } $1 > 2 { while (i < 2) i++ } END { }' | sed '1,2d'
>\ \t# BEGIN rule(s)\n
>
>\ \tBEGIN {\n
>\ \t}\n
>
>\ \tBEGIN {\n
>\ \t}\n
>
>\ \t# Rule(s)\n
>
>\      4  {\n
>\      4  \tif ($1 == 1) { # 1\n
>\      1  \t\ta++\n
>\      3  \t} else if ($1 == 2) { # 1\n
>\      1  \t\tb++\n
>\      2  \t} else {\n
>\      2  \t\tc++\n
>\ \t\t}\n
>\ \t}\n
>
>\      4  $1 > 2 { # 2\n
>\      2  \twhile (i < 2) {\n
>\      2  \t\ti++\n
>\ \t\t}\n
>\ \t}\n
>
>\ \t# END rule(s)\n
>
>\ \tEND {\n
>\ \t}\n
>

=== an unwritable profile file: two warnings, the profile on standard error
$ vorn -p/nonexistent/x 'BEGIN { x = 1 }' 2>&1 | sed 's/created .*/created DATE/'
> vorn: warning: could not open `/nonexistent/x' for writing: No such file or directory
> vorn: warning: sending profile to standard error
>\ \t# vorn profile, created DATE\n
>
>\ \t# BEGIN rule(s)\n
>
>\ \tBEGIN {\n
>\      1  \tx = 1\n
>\ \t}\n
>

=== no profile after a fatal error: the opened file stays empty
$ vorn -pz 'BEGIN { x = 0; print 1 / x }'; echo "status $?"; wc -c < z
> status 2
> 0
2> vorn: cmd. line:1: fatal: division by zero attempted

=== -o then -p: one warning, and the program is profiled
$ vorn -oo -pp 'BEGIN { print "ran" }'; wc -c < o; grep -c '^     1  	print "ran"$' p
> ran
> 0
> 1
2> vorn: warning: `--profile' overrides `--pretty-print'

# ---- profiling signals
=== SIGQUIT writes a profile with the call stack and the run goes on; SIGINT writes one and exits 1
$ vorn -ps 'function f() { while (1) n++ } BEGIN { printf "" > "ready"; close("ready"); f() }' & p=$!
$ while [ ! -e ready ]; do sleep 0.05; done; kill -QUIT $p
$ until grep -q 'main --' s; do sleep 0.05; done; kill -INT $p; wait $p; echo "status $?"
$ grep -c 'vorn profile, created' s; grep -c 'Function Call Stack' s; grep -A 3 'Function Call Stack' s | head -n 4
> status 1
> 2
> 2
>\ \t# Function Call Stack:\n
>
>\ \t#   0. f\n
>\ \t#   1. -- main --\n

=== without a function there is no call stack
$ vorn -ps 'BEGIN { printf "" > "ready"; close("ready"); while (1) n++ }' & p=$!
$ while [ ! -e ready ]; do sleep 0.05; done; kill -QUIT $p
$ until grep -q '^	}$' s; do sleep 0.05; done; kill -INT $p; wait $p; echo "status $?"
$ grep -c 'vorn profile, created' s; echo "$(grep -c 'Call Stack' s)"
> status 1
> 2
> 0

=== a signal during a blocked read is no read error: the read goes on after the profile
$ mkfifo f; exec 3<>f
$ vorn -pr 'BEGIN { printf "" > "ready"; close("ready") } { print "got", $0 }' < f 3>&- & p=$!
$ while [ ! -e ready ]; do sleep 0.05; done; sleep 0.1; kill -QUIT $p
$ until [ "$(grep -c '^	}$' r)" = 2 ]; do sleep 0.05; done; echo line >&3; exec 3>&-
$ wait $p; echo "status $?"; grep -c 'vorn profile, created' r
> got line
> status 0
> 2

=== a program with comments everywhere prints the same text twice and runs the same
$ vorn -oa -f c.awk && vorn -ob -f a && cmp a b && vorn -f c.awk && vorn -f a
file c.awk
| # leading comment
| # second line
|
| BEGIN {    # begin
| 	# block in body
| 	x = 1   # eol x
| 	if (x) {   # if
| 		y = 2
| 	} else {  # else
| 		y = 3
| 	}
| 	# before while
| 	while (x < 3)   # while
| 		x++
| 	for (i = 0; i < 2; i++) # for
| 		z++
| 	for (k in arr)   # for in
| 		n++
| 	do {  # do
| 		x--
| 	} while (x > 0)  # do end
| 	switch (x) {   # switch
| 	case 0:   # case
| 		print "zero", f(y)
| 		break
| 	default:
| 		print "other"
| 	}
| 	a = b ||   # or
| 	    c
| 	t = a ? # q
| 	    "yes" : # colon
| 	    "no"
| 	print t
| }
|
| # before function
| function f(a)
| {
| 	return a * 2   # ret
| }
|
| # between rules
| END { print "end" }  # end
| # trailing comment
> zero 4
> no
> end
> zero 4
> no
> end
