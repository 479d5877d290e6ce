# Redirections: > >> | < and cmd |, close and its answers, NONFATAL,
# descriptor multiplexing, flushing, the end of the run and broken pipes.

vorn 'BEGIN { print "a" > "f"; print "b" >> "f"; close("f"); print "c" > "f"; close("f"); while ((getline l < "f") > 0) print "got", l }' => got c
vorn 'BEGIN { print "a" > "f"; print "b" >> "f"; print "c" > "f"; close("f"); while ((getline l < "f") > 0) print l }' | paste -sd ' ' - => a b c
vorn 'BEGIN { print "a" >> "f"; close("f"); print "b" >> "f"; close("f"); while ((getline l < "f") > 0) print l }' | paste -sd ' ' - => a b
vorn 'BEGIN { print "b" | "sort"; print "a" | "sort"; close("sort"); print "c" }' | paste -sd ' ' - => a b c
vorn 'BEGIN { print "a"; print "b" | "cat"; close("cat"); print "c" }' > o; paste -sd ' ' o => a b c
vorn 'BEGIN { printf "a" > "/dev/stdout"; printf "b"; print "" }' => ab
vorn 'BEGIN { print "e" > "/dev/stderr"; print "o" }' 2>/dev/null => o
vorn 'BEGIN { print "a", 1 > "/dev/stderr"; printf "%s|", "b" > "/dev/stderr"; ORS = "-"; print "c" > "/dev/stderr"; $0 = "d"; print > "/dev/stderr" }' 2>&1 | paste -sd ' ' - => a 1 b|c-d-
vorn 'BEGIN { print "x" > "/dev/stdout"; close("/dev/stdout"); print "after" }' | paste -sd ' ' - => x after
vorn 'BEGIN { for (i = 0; i < 100000; i++) print i > "big"; close("big"); while ((getline l < "big") > 0) n++; print n }' => 100000
vorn 'BEGIN { for (i = 0; i < 3000; i++) print i | "wc -l" }' | tr -d ' ' => 3000
vorn 'BEGIN { ORS = ""; print "a" | "cat"; printf "" | "cat"; printf "b%s\n", 1 | "cat"; printf "" | "cat" }' => ab1
vorn 'BEGIN { ORS = ""; print "a" | "cat"; ORS = "-\n"; print "b", 2 | "cat"; $0 = "c"; print | "cat" }' | paste -sd ' ' - => ab 2- c-
printf 'f1 f2\nf1 f2\n' | vorn '{ print NR > $1; print NR > $2 } END { x = 0.1; print "a" > x; CONVFMT = "%.2f"; print "b" > x; close("f1"); close("0.1"); close("0.10"); while ((getline l < "f1") > 0) print l; getline l < "0.1"; print l; getline l < "0.10"; print l }' | paste -sd ' ' - => 1 2 a b
vorn 'BEGIN { s = sprintf("%9000s", "x"); print s > "f"; print s | "wc -c"; close("wc -c"); close("f"); getline l < "f"; print length(l) }' | tr -d ' ' | paste -sd ' ' - => 9001 9000

=== input files: end of input sticks until close, a missing file sets ERRNO
$ vorn 'BEGIN { print "x" > "f"; close("f"); while ((getline l < "f") > 0) n++; print n, (getline l < "f"), (getline l < "nofile"); print ERRNO }'
> 1 0 -1
> No such file or directory

=== getline from a directory
$ mkdir d; vorn 'BEGIN { print (getline l < "d"), ERRNO }'
> -1 Is a directory

=== getline into $0 from a file and a command leaves NR alone
$ printf 'p q r\n' > in; vorn 'BEGIN { getline < "in"; print $2, NF, NR; "echo A B" | getline; print $0, NF, NR }'
> q 3 0
> A B 2 0

=== getline var from a file beside the main input
$ printf 'l1\nl2\n' > in; vorn '{ getline x < "in"; print $0 "=" x }' in
> l1=l1
> l2=l2

=== command input: end of input sticks until close, then it runs again
$ vorn 'BEGIN { c = "echo x"; while ((c | getline l) > 0) print l; print (c | getline l); close(c); print (c | getline l), l }'
> x
> 0
> 1 x

=== an endless input command
$ vorn 'BEGIN { "yes" | getline l; print l; "yes" | getline l; print l }'
> y
> y

=== close answers the command's exit status, 256 + a signal
$ vorn 'BEGIN { print "x" | "cat; exit 3"; print close("cat; exit 3") }'
$ vorn 'BEGIN { "exit 5" | getline; print close("exit 5") }'
$ vorn 'BEGIN { print "x" | "cat >/dev/null; kill -9 $$"; print close("cat >/dev/null; kill -9 $$") }'
> x
> 3
> 5
> 265

=== close in POSIX mode answers 0
$ vorn --posix 'BEGIN { print "x" | "cat >/dev/null; exit 3"; print close("cat >/dev/null; exit 3") }'
> 0

=== close of a file answers 0, of nothing -1 with ERRNO
$ vorn 'BEGIN { print "a" > "f"; print close("f"); print close("nothing"); print ERRNO }'
> 0
> -1
> close of redirection that was never opened

=== close's second argument
$ vorn 'BEGIN { print "x" | "cat"; print close("cat", "TO"); print "y" > "f"; print close("f", "From") }'
> x
> 0
> 0

=== close's second argument must be to or from
$ vorn 'BEGIN { print "a" > "f"; close("f", "x") }'
2> vorn: cmd. line:1: fatal: close: second argument must be `to' or `from'
? 2

=== BINMODE puts no b into a command's mode
$ vorn -v BINMODE=3 'BEGIN { print "x" | "cat"; close("cat"); "echo y" | getline l; print l; print "z" > "f"; close("f"); getline l < "f"; print l }'
> x
> y
> z

=== commands are closed before standard output is flushed at the end
$ vorn -v BINMODE=3 'BEGIN { print "x" | "cat"; "echo y" | getline l; print l }'
> x
> y

=== an empty target
$ vorn 'BEGIN { print "x" > "" }'
2> vorn: cmd. line:1: fatal: expression for `>' redirection has null string value
? 2

=== an empty input target names its operator
$ vorn 'BEGIN { getline l < "" }'
2> vorn: cmd. line:1: fatal: expression for `<' redirection has null string value
? 2

=== an output file that cannot be opened
$ vorn 'BEGIN { print "x" > "/nonexistent/f" }'
2> vorn: cmd. line:1: fatal: can't redirect to `/nonexistent/f' (No such file or directory)
? 2

=== an append file that cannot be opened
$ vorn 'BEGIN { printf "x" >> "/nonexistent/f" }'
2> vorn: cmd. line:1: fatal: can't redirect to `/nonexistent/f' (No such file or directory)
? 2

=== sandbox mode refuses redirections
$ vorn -S 'BEGIN { print "x" > "f" }'
2> vorn: cmd. line:1: fatal: redirection not allowed in sandbox mode
? 2

=== sandbox mode refuses input redirections too
$ vorn -S 'BEGIN { getline l < "/dev/null" }'
2> vorn: cmd. line:1: fatal: redirection not allowed in sandbox mode
? 2

=== two-way pipes are refused
$ vorn 'BEGIN { "cat" |& getline x }'
2> vorn: cmd. line:1: fatal: `|&' not supported
? 2

=== NONFATAL for every name
$ vorn 'BEGIN { PROCINFO["NONFATAL"] = 1; print "x" > "/nonexistent/f"; print "still", (ERRNO != "") }'
> still 1

=== NONFATAL for one name only
$ vorn 'BEGIN { PROCINFO["/no/f", "NONFATAL"] = 1; print "x" > "/no/f"; print ERRNO; print "y" > "/no/g" }'
> No such file or directory
2> vorn: cmd. line:1: fatal: can't redirect to `/no/g' (No such file or directory)
? 2

=== running out of descriptors closes the oldest output file and reopens it for appending
$ (ulimit -n 20; vorn 'BEGIN { for (i = 1; i <= 40; i++) print i > ("f" i); for (i = 1; i <= 40; i++) print "again" > ("f" i) }'); cat f1 f40
> 1
> again
> 40
> again

=== input files are never closed for lack of descriptors
$ for i in 1 2 3 4 5 6 7 8 9 10 11 12; do echo $i > g$i; done; (ulimit -n 8; vorn 'BEGIN { for (i = 1; i <= 12; i++) getline l < ("g" i) }')
2> vorn: cmd. line:1: fatal: too many pipes or input files open
? 2

=== output files make room for input files
$ for i in 1 2 3 4 5 6 7 8 9 10 11 12; do echo $i > g$i; done; (ulimit -n 12; vorn 'BEGIN { for (i = 1; i <= 12; i++) print i > ("f" i); for (i = 1; i <= 6; i++) { getline l < ("g" i); s = s l }; print s; print "more" > "f1" }'); cat f1
> 123456
> 1
> more

=== the multiplexing lint
$ (ulimit -n 20; vorn --lint 'BEGIN { for (i = 1; i <= 20; i++) { print i > ("f" i); close("f" i) }; for (i = 1; i <= 20; i++) print i > ("g" i); for (i = 1; i <= 20; i++) close("g" i) }'); cat g1 g20
> 1
> 20
2> vorn: cmd. line:1: warning: reached system limit for open files: starting to multiplex file descriptors

=== a failed write of standard output at the end makes status 0 into 1
$ vorn 'BEGIN { print "x" }' > /dev/full; echo $?
> 1
2> vorn: warning: error writing standard output (No space left on device)

=== an explicit exit keeps a status other than 0; output lost after exit 0 is status 2
$ vorn 'BEGIN { print "x"; exit 0 }' > /dev/full; echo $?
$ vorn 'BEGIN { print "x"; exit 4 }' > /dev/full; echo $?
> 2
> 4
2> vorn: warning: error writing standard output (No space left on device)
2> vorn: warning: error writing standard output (No space left on device)

=== a broken pipe on standard output ends vorn by the signal, silently
$ bash -c 'vorn "BEGIN { while (1) print \"y\" }" | head -n 1; echo ${PIPESTATUS[0]}'
> y
> 141

=== a broken pipe on standard output at the end, silently
# the reader is gone before vorn prints: it closes its end, then says so
$ bash -c 'vorn "BEGIN { \"while [ ! -e gone ]; do sleep 0.01; done\" | getline; print \"y\" }" | { exec 0<&-; : > gone; }; echo ${PIPESTATUS[0]}'
> 141

=== a broken output pipe is fatal
$ vorn 'BEGIN { while (1) print "y" | "head -n 1" }'; echo $?
> y
> 2
2> vorn: cmd. line:1: fatal: print to "head -n 1" failed (Broken pipe)

=== a broken output pipe under NONFATAL sets ERRNO
$ vorn 'BEGIN { PROCINFO["NONFATAL"] = 1; while (ERRNO == "") print "y" | "head -n 1"; print ERRNO; print close("head -n 1") }'
> y
> Broken pipe
> 0

=== commands do not inherit the ignored broken-pipe signal
# the command reads its input first, so the write never meets a closed pipe
$ vorn 'BEGIN { c = "cat >/dev/null; yes | head -1"; print "go" | c; close(c); "yes | head -1" | getline l; print l; system("yes | head -1") }' 2>&1
> y
> y
> y

=== fflush of files, pipes and names
$ vorn 'BEGIN { printf "x" > "f"; print fflush("f"), fflush("/dev/stdout"), fflush(); "echo q" | getline; print fflush("echo q"), fflush("nothing") }'
> 0 0 0
> -1 -1
2> vorn: cmd. line:1: warning: fflush: cannot flush: pipe `echo q' opened for reading, not writing
2> vorn: cmd. line:1: warning: fflush: `nothing' is not an open file, pipe or co-process

=== lint remarks of redirections and close
$ vorn --lint 'BEGIN { print "a" > "f"; print "b" >> "f"; print "d" | "cat"; close("cat", "to"); x = 1; print "z" > x; close("none") }'
> d
2> vorn: cmd. line:1: warning: close: second argument is a vorn extension
2> vorn: cmd. line:1: warning: unnecessary mixing of `>' and `>>' for file `f'
2> vorn: cmd. line:1: warning: close: redirection `cat' not opened with `|&', second argument ignored
2> vorn: cmd. line:1: warning: expression in `>' redirection is a number
2> vorn: cmd. line:1: warning: filename `1' for `>' redirection may be result of logical expression
2> vorn: cmd. line:1: warning: close: `none' is not an open file, pipe or co-process
2> vorn: warning: no explicit close of file `1' provided
2> vorn: warning: no explicit close of file `f' provided

=== lint names an unclosed pipe at the end
$ vorn --lint 'BEGIN { print "p" | "cat"; "echo i" | getline }'
> p
2> vorn: warning: no explicit close of pipe `echo i' provided
2> vorn: warning: no explicit close of pipe `cat' provided

=== a failing close under lint
$ vorn --lint 'BEGIN { print "x" | "cat; exit 3"; r = close("cat; exit 3"); print r }'
> x
> 3
2> vorn: cmd. line:1: warning: failure status (3) on pipe close of `cat; exit 3' (Success)

=== NONFATAL: a failing fflush of standard output warns, sets ERRNO and goes on
$ vorn 'BEGIN { PROCINFO["NONFATAL"] = 1; print "x"; r = fflush(); print r, ERRNO > "/dev/stderr" }' > /dev/full; echo $?
> 0
2> vorn: cmd. line:1: warning: error writing standard output (No space left on device)
2> -1 No space left on device

=== a failing fflush of standard output is fatal otherwise
$ vorn 'BEGIN { print "x"; fflush() }' > /dev/full
2> vorn: cmd. line:1: fatal: fflush: cannot flush standard output: No space left on device
? 2
