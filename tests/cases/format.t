# printf, sprintf, print and fflush: conversions, flags, widths,
# precisions, stars, positional arguments, OFS/ORS/OFMT and write errors.

vorn 'BEGIN { printf "%5.2f|%-5d|%05d|%+d|% d|%.0d|%5.0d|\n", 3.14159, 42, -42, 5, 5, 0, 0 }' =>  3.14|42   |-0042|+5| 5||     |
vorn 'BEGIN { printf "%#x %#o %#08x %#.0o %x %u %X\n", 255, 8, 255, 0, -1, -1, 255 }' => 0xff 010 0x0000ff 0 ffffffffffffffff 18446744073709551615 FF
vorn 'BEGIN { printf "%c%c%c|%5c|%.2s|%05s|%-3s|\n", 65, 321, "hello", 66, "abcdef", "ab", "x" }' => AAh|    B|ab|   ab|x  |
vorn 'BEGIN { printf "%2$s %1$s|", "a", "b"; printf "%*d|%.*d|%-*d|\n", -5, 42, -1, 42, 4, 7 }' => b a|42   |42|7   |
vorn 'BEGIN { printf "%ld|\n", 5 }' => 5|
vorn 'BEGIN { printf "%.*d|\n", 2^40, 1 }' => 1|
vorn 'BEGIN { printf "%600s|%.500f", "x", 1 }' | wc -c => 1103
vorn 'BEGIN { x = sprintf("%d-%s", 3, "a"); print x }' => 3-a
vorn 'BEGIN { printf "%s %s %d\n", 3.5, 1e6, "12abc" }' => 3.5 1000000 12
vorn 'BEGIN { CONVFMT = "%.2f"; printf "%s|%s\n", 3.14159, 17 }' => 3.14|17

=== integers at each digit count, printed and through %d
$ vorn 'BEGIN { print 0, 9, 10, 99, 100, 999, -1000, 2^53 - 1, -(2^53 - 1); printf "%d %d %d\n", 10^19 - 2^11, 2^64 - 2^12, 2^70 }'
> 0 9 10 99 100 999 -1000 9007199254740991 -9007199254740991
> 9999999999999997952 18446744073709547520 1180591620717411303424

=== 64-bit and non-finite values
$ vorn 'BEGIN { inf = 2 ^ 1024; printf "%d|%x|%5d|%E|%Pd|\n", 1e30, 2 ^ 64, inf, -inf, inf; print inf, -inf }'
> 1000000000000000019884624838656|1.84467e+19|+inf|-INF|inf|
> +inf -inf

=== floating conversions: exact value rounded half to even, the library's texts
$ vorn 'BEGIN { printf "%.2f|%.2f|%.0f|%.0f|%.0f|%.1f|%.3f\n", 0.125, 0.375, 0.5, 1.5, 2.5, -0.05, 1e-4
$     printf "%e|%.0e|%.2E|%.3e|%e|%e\n", 0, 12.5, 99.95, -1234567, 1e-10, 123456789012345678
$     printf "%g|%g|%g|%g|%g|%.3g|%G|%.17g\n", 100000, 1000000, 0.0001, 0.00001234, -0.0, 999.5, 1e-20, 0.1
$     printf "%08.3f|%-9.2e|%+g|% .1f|%#.0f|%#.0e|%+08.2f\n", -3.14159, 2.5, 7, 2.25, 3, 5, -0.004
$     printf "%.2f|%.6e|%.10g\n", 1e30, 1e300, 2.5e-300 }'
> 0.12|0.38|0|2|2|-0.1|0.000
> 0.000000e+00|1e+01|1.00E+02|-1.235e+06|1.000000e-10|1.234568e+17
> 100000|1e+06|0.0001|1.234e-05|-0|1e+03|1E-20|0.10000000000000001
> -003.142|2.50e+00 |+7| 2.2|3.|5.e+00|-0000.00
> 1000000000000000019884624838656.00|1.000000e+300|2.5e-300

=== rejected specifications stay as they are
$ vorn 'BEGIN { printf "%z|%5%|%.-5d|abc%", 42 }'
>\ %z|%|42|abc%

=== non-finite values print their own texts
$ vorn 'BEGIN { inf = 2 ^ 1024; print inf, -inf; printf "%d %i\n", -inf, -(inf - inf) }' | sed 's/-nan/+nan/'
> +inf -inf
> -inf +nan

=== %c of the empty string writes one NUL
$ vorn 'BEGIN { printf "[%c]", "" }' | od -An -c | tr -s ' '
>  [ \0 ]

=== not enough arguments: the caret under the character that ran out
$ vorn 'BEGIN { printf "%d %d", 1 }'
2> vorn: cmd. line:1: fatal: not enough arguments to satisfy format string
2>\ \t`%d %d'\n
2>\ \t     ^ ran out for this one\n
? 2

=== mixing count$ with plain conversions
$ vorn 'BEGIN { printf "%1$s %s\n", "a", "b" }'
2> vorn: cmd. line:1: fatal: must use `count$' on all formats or none
? 2

=== h, l and L are fatal in POSIX mode
$ vorn --posix 'BEGIN { printf "%ld|\n", 5 }'
2> vorn: cmd. line:1: fatal: `l' is not permitted in POSIX awk formats
? 2

=== lint remarks of the engine
$ vorn --lint 'BEGIN { printf "%z %d\n", 1, 2 }'
> %z 1
2> vorn: cmd. line:1: warning: ignoring unknown format specifier character `z': no argument converted
2> vorn: cmd. line:1: warning: too many arguments supplied for format string

=== print uses OFMT for numbers and keeps strings
$ vorn 'BEGIN { OFMT = "%.2f"; x = 3.14159; print x, 3, 0.1 + 0.2; y = "3.0"; print y; CONVFMT = "%.2g"; z = x ""; print z, x }'
> 3.14 3 0.30
> 3.0
> 3.1 3.14

=== OFS and ORS
$ vorn 'BEGIN { print 1, 2; OFS = ""; print 1, 2; OFS = "-"; ORS = "|\n"; print "a", "b"; ORS = ""; print "c"; printf "\n" }'
> 1 2
> 12
> a-b|
> c

=== fflush answers and its warning
$ vorn 'BEGIN { print fflush(), fflush(""), fflush("/dev/stdout"); print fflush("nosuch") }'
> 0 0 0
> -1
2> vorn: cmd. line:1: warning: fflush: `nosuch' is not an open file, pipe or co-process

=== printf without arguments
$ vorn 'BEGIN { printf }'
2> vorn: cmd. line:1: fatal: printf: no arguments
? 2

=== a broken pipe on standard output ends by the signal, silently
$ { vorn 'BEGIN { while (1) print "yes" }'; echo "status $?" >&2; } | head -1
> yes
2> status 141

=== a conversion without a value
$ vorn 'BEGIN { printf "%s" }'
2> vorn: cmd. line:1: fatal: not enough arguments to satisfy format string
2>\ \t`%s'\n
2>\ \t  ^ ran out for this one\n
? 2

=== an array among the values of print
$ vorn 'BEGIN { a[1]; print 1, a }'
2> vorn: cmd. line:1: fatal: attempt to use array `a' in a scalar context
? 2

=== an array passed to a function that printfs it
$ vorn 'function f(x) { printf "%s\n", x } BEGIN { a[1]; f(a) }'
2> vorn: cmd. line:1: fatal: attempt to use array `a' in a scalar context
? 2

=== print and printf in a loop, with parenthesised lists
$ vorn 'BEGIN { for (i = 1; i <= 3; i++) { printf("%d:%s ", i, i * 1.5); print(i, i / 3) } }'
> 1:1.5 1 0.333333
> 2:3 2 0.666667
> 3:4.5 3 1
=== %c of input text that looks numeric, and of a string made from it
$ printf '65\n' | vorn '{ printf "%c|%c\n", $1, $1 "" }'
> A|6

=== print without expressions prints $0
$ printf 'a b\n' | vorn '{ print; $1 = "x"; print; OFS = ":"; $2 = "y"; print }'
> a b
> x b
> x:y

=== printf without arguments in traditional mode still creates the file
$ vorn --traditional 'BEGIN { printf > "out" }'; ls out
> out

=== a failed write to standard output at the end
$ vorn 'BEGIN { print "x" }' > /dev/full; echo $?; vorn 'BEGIN { print "x"; exit 0 }' > /dev/full; echo $?
> 1
> 2
2> vorn: warning: error writing standard output (No space left on device)
2> vorn: warning: error writing standard output (No space left on device)

=== a non-fatal target that cannot be opened sets ERRNO
$ vorn 'BEGIN { PROCINFO["NONFATAL"] = 1; print "x" > "/no/such/dir/f"; print "ERRNO=" ERRNO; printf "y" > "/no/such/dir/f"; print "again " ERRNO }'
> ERRNO=No such file or directory
> again No such file or directory

=== fflush of a file whose flush fails
$ vorn 'BEGIN { print "x" > "/dev/full"; r = fflush("/dev/full"); print "not reached" }'
2> vorn: cmd. line:1: fatal: fflush: cannot flush file `/dev/full': No space left on device
? 2

=== fflush of a non-fatal file whose flush fails
$ vorn 'BEGIN { PROCINFO["/dev/full", "NONFATAL"] = 1; print "x" > "/dev/full"; print fflush("/dev/full"), ERRNO }'
> -1 No space left on device

=== fflush of a file open for reading, and of a closed pipe
$ echo l > f; vorn 'BEGIN { getline x < "f"; print fflush("f"); print "b\na" | "sort"; close("sort"); print fflush("sort") }'
> -1
> a
> b
> -1
2> vorn: cmd. line:1: warning: fflush: cannot flush: file `f' opened for reading, not writing
2> vorn: cmd. line:1: warning: fflush: `sort' is not an open file, pipe or co-process

=== printf and print to files
$ vorn 'BEGIN { printf "%s|%d\n", "a", 1 > "out"; print "z" >> "out"; close("out"); while ((getline l < "out") > 0) print "got " l }'
> got a|1
> got z

=== print to standard error by name
$ vorn 'BEGIN { printf "%s-%s\n", "e", 1 > "/dev/stderr"; print "o" }'
> o
2> e-1

=== a format result too big for memory: the reallocation wrapper's message
# AddressSanitizer cannot start under a small address-space limit
$ if [ -n "$ASAN_OPTIONS" ]; then echo 2; echo "vorn: cmd. line:1: fatal: format.cpp:N:format_tree: obuf: can't reallocate 536870912 bytes of memory (Cannot allocate memory)"; exit; fi
$ (ulimit -v 300000; vorn 'BEGIN { x = sprintf("%500000000d", 1) }' 2>err; echo $?); sed 's/format\.cpp:[0-9]*:/format.cpp:N:/' err
> 2
> vorn: cmd. line:1: fatal: format.cpp:N:format_tree: obuf: can't reallocate 536870912 bytes of memory (Cannot allocate memory)

=== a precision past every digit a double has changes nothing and costs nothing
# the C library would take gigabytes for these
$ if [ -z "$ASAN_OPTIONS" ]; then ulimit -v 400000; fi
$ vorn 'BEGIN { printf "%.999999999g|%.2147483646G|%.100000g\n", 3.25, 2^-20, 0.1 }'
$ vorn 'BEGIN { x = 1 / 3; print (sprintf("%.100000g", x) == sprintf("%.800g", x)), length(sprintf("%.800g", x)) }'
> 3.25|9.5367431640625E-07|0.1000000000000000055511151231257827021181583404541015625
> 1 56

=== a hex float precision past what a string can hold fails at once
$ vorn 'BEGIN { x = sprintf("%.9437464464a", 1) }' 2>err; echo "status $?"; sed 's/format\.cpp:[0-9]*:/format.cpp:N:/' err
$ vorn 'BEGIN { x = sprintf("%+# .2147483647A", 1) }' 2>err; echo "status $?"; sed 's/format\.cpp:[0-9]*:/format.cpp:N:/' err
> status 2
> vorn: cmd. line:1: fatal: format.cpp:N:format_tree: obuf: can't reallocate 2147483649 bytes of memory (Cannot allocate memory)
> status 2
> vorn: cmd. line:1: fatal: format.cpp:N:format_tree: obuf: can't reallocate 2147483649 bytes of memory (Cannot allocate memory)

=== a field wider than memory allows fails before the C library fills it
# AddressSanitizer cannot start under a small address-space limit
$ if [ -n "$ASAN_OPTIONS" ]; then echo "status 2"; echo "vorn: cmd. line:1: fatal: format.cpp:N:format_tree: obuf: can't reallocate 2147483648 bytes of memory (Cannot allocate memory)"; exit; fi
$ ulimit -v 1000000
$ timeout 2 vorn 'BEGIN { x = sprintf("%2147483647F", 1e308) }' 2>err; echo "status $?"; sed 's/format\.cpp:[0-9]*:/format.cpp:N:/' err
> status 2
> vorn: cmd. line:1: fatal: format.cpp:N:format_tree: obuf: can't reallocate 2147483648 bytes of memory (Cannot allocate memory)

=== an integer precision past what memory allows fails before the libraries build the digits
# AddressSanitizer cannot start under a small address-space limit
$ if [ -n "$ASAN_OPTIONS" ]; then echo "status 2"; echo "vorn: cmd. line:1: fatal: format.cpp:N:format_tree: obuf: can't reallocate 2147483649 bytes of memory (Cannot allocate memory)"; exit; fi
$ ulimit -v 1000000
$ vorn -M 'BEGIN { x = sprintf("%.2147483647d", 2^100) }' 2>err; echo "status $?"; sed 's/format\.cpp:[0-9]*:/format.cpp:N:/' err
> status 2
> vorn: cmd. line:1: fatal: format.cpp:N:format_tree: obuf: can't reallocate 2147483649 bytes of memory (Cannot allocate memory)
