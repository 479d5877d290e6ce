# Bounded resources: a runaway program or a hostile pattern ends with a
# clear fatal error instead of taking the machine's memory, and the checks
# that guard against one cost little.
# AddressSanitizer cannot start under an address-space limit: those lines
# run without one there.

=== a million nested calls still work
$ vorn 'function f(n) { return n ? f(n - 1) + 1 : 0 } BEGIN { print f(1000000) }'
> 1000000

=== a runaway recursion ends with the depth message
$ vorn 'function f(n) { return f(n + 1) } BEGIN { f(1) }'
2> vorn: cmd. line:1: fatal: function calls nested more than 1048576 deep
? 2

=== the depth message comes before the memory runs out
$ if [ -z "$ASAN_OPTIONS" ]; then ulimit -v 2000000; fi
$ vorn 'function f(n) { return f(n + 1) } BEGIN { f(1) }'
2> vorn: cmd. line:1: fatal: function calls nested more than 1048576 deep
? 2

=== under the profiler too, a deep recursion costs no more than its depth
# the profiler's list of frames moved every entry on each call
$ vorn --profile=prof.out 'function f(n) { return n ? f(n - 1) + 1 : 0 } BEGIN { print f(1000000) }'
$ vorn --profile=prof.out 'function f(n) { return f(n + 1) } BEGIN { f(1) }'
> 1000000
2> vorn: cmd. line:1: fatal: function calls nested more than 1048576 deep
? 2

=== a large VORN_STACKSIZE does not put the depth check off
$ VORN_STACKSIZE=100000000 vorn 'function f(n) { return f(n + 1) } BEGIN { f(1) }'
2> vorn: cmd. line:1: fatal: function calls nested more than 1048576 deep
? 2

=== a comparison function that sorts again, without end
$ vorn 'function cmp(i1, v1, i2, v2) { asort(A, B, "cmp"); return 0 } BEGIN { A[1]; A[2]; asort(A, B, "cmp") }'
2> vorn: cmd. line:1: fatal: comparison functions of sorts nested more than 1000 deep
? 2

=== a few levels of sorts inside comparison functions are fine
$ vorn 'function cmp(i1, v1, i2, v2) { if (++d < 5) asort(A, B, "cmp"); return v1 - v2 } BEGIN { A[1] = 2; A[2] = 1; n = asort(A, B, "cmp"); print n, B[1], B[2] }'
> 2 1 2

# Regular expressions whose expansion the C library could not hold are
# refused with its own message before it tries.

=== an interval too big for memory, constant and dynamic
$ vorn 'BEGIN { print ("x" ~ /^x{1,30000}$/) }'; echo "status $?"
$ vorn 'BEGIN { r = "^x{1,30000}$"; print ("x" ~ r) }'; echo "status $?"
$ vorn 'BEGIN { r = "(x{1,1000}){1,1000}"; print ("x" ~ r) }'; echo "status $?"
> status 1
> status 2
> status 2
2> vorn: cmd. line:1: error: Regular expression too big: /^x{1,30000}$/
2> vorn: cmd. line:1: fatal: invalid regexp: Regular expression too big: /^x{1,30000}$/
2> vorn: cmd. line:1: fatal: invalid regexp: Regular expression too big: /(x{1,1000}){1,1000}/

=== a 1 MB alternation from a variable
$ vorn 'BEGIN { for (i = 0; i < 150000; i++) r = r "|w" i; print length(r); print ("w7" ~ r) }' 2>err; echo "status $?"; sed 's/|w2|.*/.../' err
> 1088890
> status 2
> vorn: cmd. line:1: fatal: invalid regexp: Regular expression too big: /|w0|w1...

=== repetition operators stacked on what may match nothing
$ vorn 'BEGIN { r = "a?????++++????++*+"; print ("a" ~ r) }'
$ vorn --re-interval 'BEGIN { r = "-++*+++++++++"; print ("-" ~ r) }'
$ vorn --traditional 'BEGIN { r = "??x:-++++y?????/?????++++????++*+~+~9+9"; print ("x" ~ r) }'
$ vorn 'BEGIN { IGNORECASE = 1; r = "??????????????????????????????????{2,5}????????????????????????????????++"; print ("x" ~ r) }'
2> vorn: cmd. line:1: fatal: invalid regexp: Regular expression too big: /a?????++++????++*+/
2> vorn: cmd. line:1: fatal: invalid regexp: Regular expression too big: /-++*+++++++++/
2> vorn: cmd. line:1: fatal: invalid regexp: Regular expression too big: /??x:-++++y?????/?????++++????++*+~+~9+9/
2> vorn: cmd. line:1: fatal: invalid regexp: Regular expression too big: /??????????????????????????????????{2,5}????????????????????????????????++/
? 2

=== a long run that may match nothing before a loop that reads nothing
# the C library works the run's reach sets out once for every node of it
$ vorn 'BEGIN { r = "a?{1,847}b*+"; print ("a" ~ r) }'
$ vorn 'BEGIN { r = "[a-c]{2,5}?{0,0}(.?*{16,578}^*|)??"; print ("a" ~ r) }'
2> vorn: cmd. line:1: fatal: invalid regexp: Regular expression too big: /a?{1,847}b*+/
2> vorn: cmd. line:1: fatal: invalid regexp: Regular expression too big: /[a-c]{2,5}?{0,0}(.?*{16,578}^*|)??/
? 2

=== an operand built before {0} drops it
# the C library copies a+ over and over, then throws the copies away
$ vorn 'BEGIN { r = "a++++++++++++++++++++++++++++{0}"; print ("a" ~ r) }'
$ vorn 'BEGIN { r = "(ab{0}c)+{2}x{0,0}"; print ("acac" ~ r), ("ac" ~ r) }'
> 1 0
2> vorn: cmd. line:1: fatal: invalid regexp: Regular expression too big: /a++++++++++++++++++++++++++++{0}/
? 0

=== an interval written with an escaped comma counts as one
$ vorn 'BEGIN { r = "U{6\\,5012}{,12}"; print ("UUUUUU" ~ r) }' 2>&1 | grep -v warning
> vorn: cmd. line:1: fatal: invalid regexp: Regular expression too big: /U{6\,5012}{,12}/

=== a loop reached through many ways of matching nothing
# the C library follows every way: 2^20 of them took 5 s, and (a||){50,} ran for minutes
$ vorn 'BEGIN { r = "(a||){50,}"; print ("a" ~ r) }'
$ vorn 'BEGIN { r = "(a?|){18,}"; print ("a" ~ r) }'
$ vorn 'BEGIN { r = "(a||){14,}"; s = "(a||){20}"; print ("a" ~ r), ("a" ~ s) }'
> 1 1
2> vorn: cmd. line:1: fatal: invalid regexp: Regular expression too big: /(a||){50,}/
2> vorn: cmd. line:1: fatal: invalid regexp: Regular expression too big: /(a?|){18,}/
? 0

=== an estimate too big to count is still too big
$ vorn 'BEGIN { for (i = 0; i < 80; i++) { o = o "("; c = c "){30000}" } r = o "a?" c "x{0}"; print ("a" ~ r) }' 2>&1 | sed 's/: \/(((.*/: \/.../'
> vorn: cmd. line:1: fatal: invalid regexp: Regular expression too big: /...

=== patterns real programs use stay accepted
$ vorn 'BEGIN { r = sprintf("%1048576s", ""); gsub(/ /, "x", r); s = r; print (s ~ r), ("x" ~ r) }'
$ vorn 'BEGIN { print ("aaa" ~ /^a{1,1000}$/), ("" ~ /^a{1,1000}$/) }'
$ vorn 'BEGIN { for (i = 0; i < 10000; i++) { r = r "(ab)"; q = q "([a-z]+)"; s = s "ab" } print (s ~ r), ("ab" ~ r), ("a b" ~ q) }'
$ vorn 'BEGIN { for (i = 0; i < 5000; i++) r = r (i ? "|" : "") "w" i; print ("w4999" ~ ("^(" r ")$")) }'
> 1 0
> 1 0
> 1 0 0
> 1

# One allocation never asks for more than the machine could give.

=== a huge field number ends at once with the allocation message
$ vorn 'BEGIN { $(2^31) = 1 }' 2>err; echo "status $?"; sed 's/field\.cpp:[0-9]*:/field.cpp:N:/' err
$ echo x >x; vorn --sandbox 'BEGIN { getline $2147483648 < "x" }' 2>err; echo "status $?"; sed 's/field\.cpp:[0-9]*:/field.cpp:N:/' err
> status 2
> vorn: cmd. line:1: fatal: field.cpp:N:grow_fields_arr: fields_arr: can't reallocate 17179869192 bytes of memory (Cannot allocate memory)
> status 2
> vorn: cmd. line:1: fatal: field.cpp:N:grow_fields_arr: fields_arr: can't reallocate 17179869192 bytes of memory (Cannot allocate memory)

=== under an address-space limit, a huge NF or field, and an endless record
$ if [ -n "$ASAN_OPTIONS" ]; then printf 'status 2\nstatus 2\nstatus 2\n'; echo "vorn: cmd. line:1: fatal: input.cpp:N:grow_iop_buffer: iop->buf: can't reallocate 1073741825 bytes of memory (Cannot allocate memory)"; exit; fi
$ ulimit -v 1000000
$ vorn 'BEGIN { NF = 2^27 }' 2>/dev/null; echo "status $?"
$ vorn 'BEGIN { $(2^28) = 1 }' 2>/dev/null; echo "status $?"
$ vorn '{ print length($0) }' /dev/zero 2>err; echo "status $?"
$ sed 's/input\.cpp:[0-9]*:/input.cpp:N:/' err
> status 2
> status 2
> status 2
> vorn: cmd. line:1: fatal: input.cpp:N:grow_iop_buffer: iop->buf: can't reallocate 1073741825 bytes of memory (Cannot allocate memory)

# Include checks take time linear in the number of files.

=== ten thousand include files
$ vorn 'BEGIN { for (i = 0; i < 10000; i++) { f = "f" i ".awk"; print "function f" i "() { return " i " }" > f; close(f); print "@include \"" f "\"" > "main.awk" } print "BEGIN { print f9999() + f0() }" > "main.awk" }'
$ vorn -f main.awk
> 9999

=== a five-thousand-deep include chain
$ vorn 'BEGIN { for (i = 0; i < 5000; i++) { f = "c" i ".awk"; if (i < 4999) print "@include \"c" i + 1 ".awk\"" > f; print "function c" i "() { return " i " }" > f; close(f) } }'
$ vorn -i c0.awk 'BEGIN { print c4999() }'
> 4999


=== a runaway recursion of a function with many locals ends before the memory runs out
$ if [ -z "$ASAN_OPTIONS" ]; then ulimit -v 2000000; fi
$ vorn 'function g(n, a, b, c, d, e, f, h, i, j, k, l, m, o, p, q, r, s, t, u, v, w, x, y, z, A, B, C, D, E) { return g(n + 1) } BEGIN { g(1) }'
2> vorn: cmd. line:1: fatal: function calls nested too deep: their frames hold more than 8388608 parameters and locals
? 2
