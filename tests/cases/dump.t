# The variable dump (-d), the message template (--gen-pot) and the check
# for parameters that hide globals.

# ---- the variable dump: one line per global, sorted by name
vorn -d- 'BEGIN { x = 1; s = "a\tb"; a[1]; a[2]; a[3] }' | grep -E '^(a|s|x): ' | paste -sd '|' - => a: array, 3 elements|s: "a\tb"|x: 1

=== each kind of value has its line
$ vorn -d- 'BEGIN { r = @/a\/b+/; u = y; z = "\310\"\\\001"; n = 0.1; m = -3; split("7 8", q); w = q[1]; v = length(l); if (0) e = 1 }' | grep -E '^[a-z]+: '
> e: untyped variable
> l: uninitialized scalar
> m: -3
> n: 0.10000000000000001
> q: array, 2 elements
> r: @/a\/b+/
> u: uninitialized scalar
> v: 0
> w: "7"
> y: uninitialized scalar
> z: "\310\"\\\001"

=== names sort by unsigned bytes, upper case first; functions are not listed
$ vorn -d- 'function f() { } BEGIN { b = 1; B = 2; _c = 3 }' | grep -E '^(b|B|_c|f|NR):'
> B: 2
> NR: 0
> _c: 3
> b: 1

=== without a name the dump goes to awkvars.out, after the program's own output
$ vorn -d 'BEGIN { x = "v"; print "out" }'; grep '^x:' awkvars.out
> out
> x: "v"

=== a file that cannot be opened: two warnings, the list on standard error
$ vorn -d/nonexistent/v 'BEGIN { x = 1 }' 2>&1 >/dev/null | sed -n '1,2p;/^x:/p'
> vorn: warning: could not open `/nonexistent/v' for writing (No such file or directory)
> vorn: warning: sending variable list to standard error
> x: 1

=== a directory name warns the same way
$ mkdir d; vorn --dump-variables=d 'BEGIN { x = 1 }' 2>&1 | sed -n '1,2p;/^x:/p'
> vorn: warning: could not open `d' for writing (Is a directory)
> vorn: warning: sending variable list to standard error
> x: 1

=== a failed close of the dump file is reported
$ vorn -d/dev/full 'BEGIN { x = 1 }'
2> vorn: warning: /dev/full: close failed (No space left on device)

# ---- --gen-pot: the template entries, and the program is not run
vorn --gen-pot 'BEGIN { print _"hello"; print "not run" }' | paste -sd '|' - => msgid "hello"|msgstr ""|

=== a reference line for a program file, its leading ./ dropped; plural entries
$ vorn --gen-pot -f ./x/prog.awk
file x/prog.awk
| BEGIN { print _"hi\tthere" }
| END { print dcngettext("one", "many", n); s = dcgettext("dc") }
> #: x/prog.awk:1
> msgid "hi\tthere"
> msgstr ""
>
> #: x/prog.awk:2
> msgid "one"
> msgid_plural "many"
> msgstr[0] ""
> msgstr[1] ""
>
> #: x/prog.awk:2
> msgid "dc"
> msgstr ""
>

=== a literal is broken after 70 characters, the opening quote counted
$ a=$(printf 'a%.0s' $(seq 68)); vorn --gen-pot "BEGIN { print _\"$a\"; print _\"${a}b\"; print _\"$a$a$a\" }" | grep -v '^msgstr\|^$' | sed 's/a\{20\}/A/g'
> msgid "AAAaaaaaaaa"
> msgid "AAAaaaaaaaab"
> ""
> msgid "AAAaaaaaaaaa"
> "AAAaaaaaaaaaa"
> "AAAaaaaa"

# ---- parameters that hide globals (lint)
=== --lint warns for each, in function name order
$ vorn --lint 'function g(y, w) { } function f(x) { return x } BEGIN { x = 1; y = 2; if (0) g(); print f(2) }'
> 2
2> vorn: cmd. line:1: warning: function `f': parameter `x' shadows global variable
2> vorn: cmd. line:1: warning: function `g': parameter `y' shadows global variable

=== under --lint=fatal the warnings are followed by a fatal error
$ vorn --lint=fatal 'function f(x) { return x } BEGIN { x = 1; print f(2) }'
2> vorn: cmd. line:1: warning: function `f': parameter `x' shadows global variable
2> vorn: cmd. line:1: fatal: there were shadowed variables.
? 2

=== the place is the function's own
$ vorn --lint -f p.awk
file p.awk
| BEGIN { x = 1 }
|
| function f(x) { return x }
| BEGIN { print f(3) }
> 3
2> vorn: p.awk:3: warning: function `f': parameter `x' shadows global variable
