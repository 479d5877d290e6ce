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
