# Record reading (RS modes, RT, NR and FNR), the ARGV walk with BEGINFILE
# and ENDFILE, plain getline, read time-outs, special file names and the
# program-file search.

# ---- RS and RT
printf 'a\nb' | vorn '{ printf "%s:%d;", $0, RT == "\n" } END { print "" }' => a:1;b:0;
printf 'a\nb\n' | vorn 'function f(x) { return x == "\n" } { printf "%d%d%d", f(RT), SYMTAB["RT"] == "\n", length(RT RT) } END { print "", length(RT) }' => 112112 1
printf 'a\nb\n' | vorn 'NR == 1 { RT = "q" } { printf "%s[%s]", $0, (RT == "\n" ? "nl" : RT) } END { print "" }' => a[q]b[nl]
printf 'a\nb;c\n' | vorn '{ RT = "x" (getline); print RT }' => x1
printf '1x2yy3' | vorn 'BEGIN { RS = "x|yy" } { printf "%s<%s>", $0, RT } END { print "" }' => 1<x>2<yy>3<>
printf 'xaybz' | vorn --traditional 'BEGIN { RS = "abc" } { printf "%s;", $0 } END { print "" }' => x;ybz;
printf 'a;b;;c' | vorn 'BEGIN { RS = ";" } { printf "[%s]", $0 } END { print NR }' => [a][b][][c]4
printf 'aXbxc' | vorn 'BEGIN { RS = "x"; IGNORECASE = 1 } { printf "[%s]", $0 } END { print "" }' => [aXb][c]
printf 'aXbxc' | vorn 'BEGIN { RS = "x|y"; IGNORECASE = 1 } { printf "[%s]", $0 } END { print "" }' => [a][b][c]
printf 'abab' | vorn 'BEGIN { RS = "^a" } { printf "[%s]", $0 } END { print "" }' => [][bab]
printf 'a12b345c' | vorn 'BEGIN { RS = "[0-9]+" } { printf "%s<%s>", $0, RT } END { print "" }' => a<12>b<345>c<>
printf 'one\ntwo;three' | vorn 'BEGIN { RS = "\n|;" } { printf "%s,", $0 } END { print NR }' => one,two,three,3
printf '' | vorn '{ print "never" } END { print NR }' => 0
vorn 'BEGIN { x = 1 } END { print NR }' < /dev/null => 0

=== paragraph mode: records, RT and leading newlines
$ printf '\n\n\na\nb\n\n\nc\n' | vorn 'BEGIN { RS = "" } { gsub(/\n/, "\\n"); printf "[%s]%d;", $0, RT == "\n\n\n" ? 3 : RT == "\n" ? 1 : 0 } END { print NR }'
> [a\nb]3;[c]1;2

=== paragraph mode: only newlines give no record
$ printf '\n\n\n' | vorn 'BEGIN { RS = "" } { print "rec" } END { print NR }'
> 0

=== a regexp RS confirmed across buffer boundaries
$ vorn 'BEGIN { for (i = 0; i < 5000; i++) printf "abcdefghXY" }' | vorn 'BEGIN { RS = "XY|XYZ" } $0 != "abcdefgh" { bad++ } END { print NR, bad + 0 }'
> 5000 0

=== long records grow the buffer
$ vorn 'BEGIN { for (i = 0; i < 100000; i++) printf "x"; print ""; print "end" }' | vorn '{ n = split($0, c, ""); print n, NR }'
> 100000 1
> 3 2

=== many short records across reads
$ vorn 'BEGIN { for (i = 1; i <= 20000; i++) print i }' | vorn '{ s += $1 } END { print s, NR, FNR }'
> 200010000 20000 20000

=== NR and FNR can be assigned
$ printf 'a\nb\nc\n' | vorn 'NR == 1 { NR = 10; FNR = 20 } { print NR, FNR }'
> 10 20
> 11 21
> 12 22

=== RT in traditional mode is never set
$ printf 'a\n' | vorn --traditional '{ print "[" RT "]" }'
> []

# ---- the ARGV walk
=== files, assignments between them, ARGIND and FILENAME in END
$ printf '1\n' > a; printf '2\n' > b; vorn '{ print FILENAME, ARGIND, x, $0 } END { print NR, FILENAME }' a x=5 b
> a 1  1
> b 3 5 2
> 2 b

=== an emptied ARGV element is skipped; stdin is read instead
$ echo in | vorn 'BEGIN { ARGV[1] = "" } { print FILENAME, $0 }' /nonexistent
> - in

=== deleted and added ARGV elements
$ printf 'A\n' > a; printf 'B\n' > b; vorn 'BEGIN { delete ARGV[1]; ARGV[ARGC++] = "b" } { print }' /nonexistent a
> A
> B

=== only assignments: standard input, with the assignment done first
$ echo in | vorn '{ print v, $0 }' v=1
> 1 in

=== a number in ARGV is a file name
$ echo five > 5; vorn 'BEGIN { ARGV[1] = 4; ARGV[1]++; ARGC = 2 } { print }'
> five

=== nextfile and ENDFILE
$ printf '1\n2\n' > a; printf '2\n' > b; vorn 'FNR == 1 { print FILENAME, $0; nextfile } ENDFILE { print "end", FILENAME, FNR }' a b
> a 1
> end a 1
> b 2
> end b 1

=== a directory is skipped with a warning after BEGINFILE
$ mkdir d; printf '2\n' > b; vorn 'BEGINFILE { print "BF", FILENAME, (ERRNO != "") } { print }' d b
> BF d 1
> BF b 0
> 2
2> vorn: cmd. line:1: warning: command line argument `d' is a directory: skipped

=== a directory in traditional mode is fatal
$ mkdir d; vorn --traditional '{ print }' d
2> vorn: cmd. line:1: fatal: cannot open file `d' for reading (Is a directory)
? 2

=== a missing file is fatal only after BEGINFILE
$ vorn 'BEGINFILE { print "bf" } { print }' /nonexistent
> bf
2> vorn: cmd. line:1: fatal: cannot open file `/nonexistent' for reading (No such file or directory)
? 2

=== BEGINFILE may skip a file that cannot be opened
$ vorn 'BEGINFILE { if (ERRNO != "") { print "skip"; nextfile } } END { print "end" }' /nonexistent
> skip
> end

=== nextfile in BEGINFILE runs ENDFILE for a readable file
$ printf 'x\n' > a; vorn 'BEGINFILE { nextfile } { print } ENDFILE { print "ef", FILENAME }' a
> ef a

# ---- plain getline
=== getline reads on from the main input
$ printf 'a\nb\n' | vorn 'NR == 1 { while ((r = getline) > 0) n++; print n, r, NR }'
> 1 0 2

=== getline var counts NR and leaves $0
$ printf 'a\nb\nc\n' | vorn 'NR == 1 { getline v; print $0, v, NR, FNR }'
> a b 2 2

=== getline in BEGIN reads the first file; at the end it answers 0
$ printf 'a\n' > f; vorn 'BEGIN { r = getline; print r, $0, NR; r = getline; print r, NR }' f
> 1 a 1
> 0 1

=== getline crosses into the next file
$ printf '1\n' > a; printf '2\n' > b; vorn 'FNR == 1 && FILENAME == "a" { getline; print FILENAME, $0, FNR }' a b
> b 2 1

# ---- read time-outs
=== READ_TIMEOUT on standard input, then RETRY
$ sleep 3 | timeout 2 vorn 'BEGIN { PROCINFO["-", "READ_TIMEOUT"] = 100; r = getline; print r, (ERRNO != "") }'; sleep 3 | timeout 2 vorn 'BEGIN { PROCINFO["-", "READ_TIMEOUT"] = 100; PROCINFO["-", "RETRY"] = 1; r = getline; print r, (ERRNO != "") }'
> -1 1
> -2 1

=== the environment's time-out only without PROCINFO: a failed main read is fatal
$ sleep 3 | VORN_READ_TIMEOUT=100 timeout 2 vorn --traditional '{ print } END { print "end" }'
2> vorn: cmd. line:1: fatal: error reading input file `-': Resource temporarily unavailable
? 2

# ---- special file names
=== "-" and /dev/stdin are standard input
$ echo hi | vorn '{ print FILENAME ": " $0 }' -; echo ho | vorn '{ print FILENAME ": " $0 }' /dev/stdin
> -: hi
> /dev/stdin: ho

=== /dev/fd/N reads an inherited descriptor
$ echo three > t3; vorn '{ print }' /dev/fd/3 3< t3
> three

=== /dev/fd/N of a closed descriptor is an ordinary name
$ vorn '{ print }' /dev/fd/7; echo $?
> 2
2> vorn: cmd. line:1: fatal: cannot open file `/dev/fd/7' for reading (No such file or directory)

# ---- sandbox mode
=== sandbox: a file the program added to ARGV is refused
$ echo x > f; vorn -S 'BEGIN { ARGV[ARGC++] = "f" } { print }'; echo $?; vorn -S 'BEGIN { ARGV[1] = "f" } { print }' g
> 2
2> vorn: cmd. line:1: fatal: cannot open file `f' for reading (Operation not permitted)
2> vorn: cmd. line:1: fatal: cannot open file `f' for reading (Operation not permitted)
? 2

=== sandbox: command-line files and assignments still work
$ echo x > f; vorn -S '{ print v, $0 }' v=1 f
> 1 x

# ---- program-file search
=== -f finds prog.awk, but not in traditional mode
$ echo 'BEGIN { print "found" }' > prog.awk; vorn -f prog; vorn --traditional -f prog; echo $?
> found
> 2
2> vorn: fatal: can't open source file `prog' for reading (No such file or directory)

=== AWKPATH with ";" separators and empty elements
$ mkdir lib; echo 'BEGIN { print "lib" }' > lib/q.awk; echo 'BEGIN { print "here" }' > h.awk; AWKPATH='/nonexistent;lib' vorn -f q; AWKPATH='/nonexistent;;lib' vorn -f h; AWKPATH= vorn -f h
> lib
> here
> here

=== a path with a slash is not searched
$ mkdir lib; echo 'BEGIN { print "lib" }' > lib/q.awk; AWKPATH='lib' vorn -f ./q.awk
2> vorn: fatal: can't open source file `./q.awk' for reading (No such file or directory)
? 2

=== AWKPATH through /dev/env/
$ mkdir lib; echo 'BEGIN { print "env" }' > lib/e.awk; D=lib AWKPATH='/dev/env/D' vorn -f e
> env

=== lint: an empty data file
$ : > empty; vorn --lint '{ print }' empty
2> vorn: cmd. line:1: warning: data file `empty' is empty

=== paragraph and regexp records across many reads, from a file and a pipe
$ vorn 'BEGIN { for (i = 1; i <= 30000; i++) { printf "p%d\nline%d", i, i; n = i % 4 + 2; for (j = 0; j < n; j++) printf "\n" } }' > para; P='BEGIN { RS = "" } { if ($0 != "p" NR "\nline" NR) bad++; if (length(RT) != NR % 4 + 2) badrt++ } END { print NR, bad + 0, badrt + 0 }'; vorn "$P" para; cat para | vorn "$P"
$ vorn 'BEGIN { for (i = 1; i <= 30000; i++) { printf "r%d", i; n = i % 3; printf (n == 0 ? "ab" : n == 1 ? "abab" : "b") } }' | vorn 'BEGIN { RS = "(ab)+|b" } { if ($0 != "r" NR) bad++; n = NR % 3; if (RT != (n == 0 ? "ab" : n == 1 ? "abab" : "b")) badrt++ } END { print NR, bad + 0, badrt + 0 }'
> 30000 0 0
> 30000 0 0
> 30000 0 0

=== an ARGV element that is an array is no file name
$ vorn 'BEGIN { ARGV[1][1] = "x"; ARGC = 2 } { print }'
2> vorn: cmd. line:1: fatal: attempt to use array `ARGV["1"]' in a scalar context
? 2
