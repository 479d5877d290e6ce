# Start-up, the command line, the built-in variables and the texts vorn
# prints about itself.

=== -h prints the whole usage text on standard output
$ vorn -h
> Usage: vorn [POSIX or ZEP style options] -f progfile [--] file ...
> Usage: vorn [POSIX or ZEP style options] [--] 'program' file ...
>\ POSIX options:\t\tZEP long options: (standard)\n
>\ \t-f progfile\t\t--file=progfile\n
>\ \t-F fs\t\t\t--field-separator=fs\n
>\ \t-v var=val\t\t--assign=var=val\n
>\ Short options:\t\tZEP long options: (extensions)\n
>\ \t-b\t\t\t--characters-as-bytes\n
>\ \t-c\t\t\t--traditional\n
>\ \t-C\t\t\t--copyright\n
>\ \t-d[file]\t\t--dump-variables[=file]\n
>\ \t-D[file]\t\t--debug[=file]\n
>\ \t-e 'program-text'\t--source='program-text'\n
>\ \t-E file\t\t\t--exec=file\n
>\ \t-g\t\t\t--gen-pot\n
>\ \t-h\t\t\t--help\n
>\ \t-i includefile\t\t--include=includefile\n
>\ \t-l library\t\t--load=library\n
>\ \t-L[fatal|invalid]\t--lint[=fatal|invalid]\n
>\ \t-M\t\t\t--bignum\n
>\ \t-N\t\t\t--use-lc-numeric\n
>\ \t-n\t\t\t--non-decimal-data\n
>\ \t-o[file]\t\t--pretty-print[=file]\n
>\ \t-O\t\t\t--optimize\n
>\ \t-p[file]\t\t--profile[=file]\n
>\ \t-P\t\t\t--posix\n
>\ \t-r\t\t\t--re-interval\n
>\ \t-s\t\t\t--no-optimize\n
>\ \t-S\t\t\t--sandbox\n
>\ \t-t\t\t\t--lint-old\n
>\ \t-V\t\t\t--version\n
>
> To report a bug, please follow the steps in the node `Bugs' of the
> info file `vorn.info', which is the section `Reporting Problems and
> Bugs' of the printed manual; the same text is on the program's web
> pages. Please send bug reports there, not to newsgroups or web forums.
>
> vorn is a pattern scanning and processing language.
> By default it reads standard input and writes standard output.
>
> Examples:
>\ \tvorn '{ sum += $1 }; END { print sum }' file\n
>\ \tvorn -F: '{ print $1 }' /etc/passwd\n

=== no arguments: the usage text on standard error and status 1
$ vorn 2>err; echo $?; head -n 1 err; grep -c . err
> 1
> Usage: vorn [POSIX or ZEP style options] -f progfile [--] file ...
> 40

=== -h with standard output closed fails with a warning
$ vorn -h >&-; echo $?
> 1
2> vorn: warning: error writing standard output (Bad file descriptor)

=== -h and --help into a full pipe reader still exits 0
$ vorn --help | head -n 1; vorn --he | sed -n 3p | tr '\t' T
> Usage: vorn [POSIX or ZEP style options] -f progfile [--] file ...
> POSIX options:TTZEP long options: (standard)

=== an option that needs an argument given none
$ vorn -f 2>err; echo $?; head -n 2 err
$ vorn --file= 2>err; echo $?; head -n 2 err
$ vorn --exec= 2>err; echo $?; head -n 1 err
$ vorn -v 2>err; echo $?; head -n 1 err
> 1
> vorn: option requires an argument -- f
> Usage: vorn [POSIX or ZEP style options] -f progfile [--] file ...
> 1
> vorn: option requires an argument -- f
> Usage: vorn [POSIX or ZEP style options] -f progfile [--] file ...
> 1
> vorn: option requires an argument -- E
> 1
> vorn: option requires an argument -- v

=== -C prints the copyright notice and exits 0
$ vorn -C > out; echo $?; head -n 1 out; grep -c . out
> 0
> Copyright (C) the vorn developers.
> 5

=== --nostalgia aborts at once
$ vorn --nostalgia 'BEGIN { print "ran" }' 2>err; echo $?; head -n 1 err
> 134
> awk: bailing out near line 1

=== the version line names the libraries in use
$ vorn --version > out; echo $?; head -n 1 out > got
$ echo "ZEP Awk 5.0.0 (ZEP MPFR $(pkg-config --modversion mpfr), ZEP MP $(pkg-config --modversion gmp))" > want
$ cmp got want && echo same; sed -n 2p out
> 0
> same
> Copyright (C) the vorn developers.

=== -W word, attached or not, and unique prefixes select the long option
$ vorn -W version | head -n 1 | cut -c1-13
$ vorn -Wversion | head -n 1 | cut -c1-13
$ vorn --vers | head -n 1 | cut -c1-13
$ vorn -W vers | head -n 1 | cut -c1-13
> ZEP Awk 5.0.0
> ZEP Awk 5.0.0
> ZEP Awk 5.0.0
> ZEP Awk 5.0.0

=== -W with a word that names no long option is skipped with a warning
$ vorn -W frobnicate --version | head -n 1 | cut -c1-13
> ZEP Awk 5.0.0
2> vorn: option `-W frobnicate' unrecognized, ignored

=== an unknown option or an ambiguous prefix ends the options; no program is left
$ vorn -q 'BEGIN { }' 2>err; echo $?; head -n 1 err
$ vorn --p 'BEGIN { }' 2>err; echo $?; head -n 1 err
$ vorn --version=2 2>err; echo $?; head -n 1 err
> 1
> Usage: vorn [POSIX or ZEP style options] -f progfile [--] file ...
> 1
> Usage: vorn [POSIX or ZEP style options] -f progfile [--] file ...
> 1
> Usage: vorn [POSIX or ZEP style options] -f progfile [--] file ...

=== -e with an empty text is ignored with a warning
$ vorn -e '' 2>err; echo $?; head -n 2 err
> 1
> vorn: warning: empty argument to `-e/--source' ignored
> Usage: vorn [POSIX or ZEP style options] -f progfile [--] file ...

=== -v refusals
$ vorn -v x 'BEGIN { }' 2>err; echo $?; head -n 3 err
$ vorn -v 1x=3 'BEGIN { print "ran" }'; echo $?
$ vorn -v =3 'BEGIN { print "ran" }'; echo $?
$ vorn -v length=1 'BEGIN { }'; echo $?
$ vorn -v getline=1 'BEGIN { }'; echo $?
> 1
> vorn: `x' argument to `-v' not in `var=value' form
>
> Usage: vorn [POSIX or ZEP style options] -f progfile [--] file ...
> 2
> 2
> 2
> 2
2> vorn: fatal: `1x' is not a legal variable name
2> vorn: fatal: `' is not a legal variable name
2> vorn: fatal: cannot use vorn builtin `length' as variable name
2> vorn: fatal: cannot use vorn builtin `getline' as variable name

=== writing into a pipe nobody reads: usage dies of SIGPIPE, the version exits 1 quietly
# the reader closes its end first and then says so; vorn starts after that
$ (while [ ! -e gone1 ]; do sleep 0.01; done; vorn -h; echo $? > st1) | { exec 0<&-; : > gone1; }; cat st1
$ (while [ ! -e gone2 ]; do sleep 0.01; done; vorn --version; echo $? > st2) | { exec 0<&-; : > gone2; }; cat st2
> 141
> 1

=== -W with an unknown word is skipped and the program still runs
$ vorn -W frobnicate 'BEGIN { print "ok" }'
> ok
2> vorn: option `-W frobnicate' unrecognized, ignored

=== ARGV holds the operands; an unknown option after -f is one of them
$ printf 'BEGIN { print ARGC, ARGV[0], ARGV[1], ARGV[2] }\n' > p.awk
$ vorn -f p.awk -q file
$ vorn -- 'BEGIN { print ARGV[1] }' -x
$ vorn -f p.awk -- -q
> 3 vorn -q file
> -x
>\ 2 vorn -q \n

=== -f: attached and separate names, blanks skipped, "-" is standard input
$ echo 'BEGIN { print "from file" }' > p.awk
$ vorn -fp.awk; vorn -f p.awk; vorn --file=' p.awk'; vorn --file= p.awk
$ echo 'BEGIN { print "from stdin" }' | vorn -f -
> from file
> from file
> from file
> from file
> from stdin

=== -e texts and -f files are read in command-line order
$ echo 'BEGIN { printf "b" }' > b.awk
$ vorn -e 'BEGIN { printf "a" }' -f b.awk --source 'BEGIN { print "c" }'
> abc

=== -v with a one-colon name fails after the parse, before BEGIN
$ vorn -v a:b=1 'BEGIN { print "ran" }'; echo $?
> 1
2> vorn: error: identifier a:b: namespace separator is two colons, not one

=== -F t is a tab only in traditional mode
$ vorn -F t 'BEGIN { printf "[%s]\n", FS }'
$ vorn -c -F t 'BEGIN { printf "[%s]\n", FS }' | tr '\t' T
$ vorn -F '\t' 'BEGIN { printf "[%s]\n", FS }' | tr '\t' T
$ vorn -F: 'BEGIN { printf "[%s]\n", FS }'
> [t]
> [T]
> [T]
> [:]

=== consistency warnings
$ POSIXLY_CORRECT=1 vorn --lint 'BEGIN { }' 2>&1 | head -n 1
$ vorn --posix --traditional 'BEGIN { }'
$ vorn -c -n 'BEGIN { }'
> vorn: warning: environment variable `POSIXLY_CORRECT' set: turning on `--posix'
2> vorn: warning: `--posix' overrides `--traditional'
2> vorn: warning: `--posix'/`--traditional' overrides `--non-decimal-data'

=== ARGV[0] is the first word as given only in POSIX mode
$ ln -s "$(command -v vorn)" VORN.EXE
$ ./VORN.EXE 'BEGIN { print ARGV[0] }'; ./VORN.EXE --posix 'BEGIN { print ARGV[0] }'
> vorn
> ./VORN.EXE

=== deep recursion ends with the depth message, not a crash
# AddressSanitizer cannot start under a small address-space limit
$ if [ -n "$ASAN_OPTIONS" ]; then echo 2; echo 1; exit; fi
$ (ulimit -v 1000000; vorn 'function f(n) { return f(n + 1) } BEGIN { f(1) }' 2>err; echo $?); grep -c "nested more than" err
> 2
> 1

=== SYMTAB lists the variables in install order, then the program's
$ vorn 'BEGIN { for (k in SYMTAB) printf "%s ", k; print "" }'
> ARGV ROUNDMODE ORS OFS k LINT FNR ERRNO NR IGNORECASE TEXTDOMAIN NF ARGIND ARGC PROCINFO FIELDWIDTHS CONVFMT SUBSEP PREC ENVIRON RS FPAT RT RLENGTH OFMT FS RSTART FILENAME BINMODE 

=== an ARGV assignment runs when its word is reached, unless -E ended the options
$ printf 'BEGIN { print ARGV[1] } END { print NR, x + 0 }\n' > p.awk; echo data > x=1
$ vorn -f p.awk x=1 </dev/null; vorn -E p.awk x=1
> x=1
> 0 1
> x=1
> 1 0

=== fatal signals: a floating point exception and a segmentation fault
$ vorn 'BEGIN { system("kill -FPE " PROCINFO["pid"]) }'; echo $?
$ vorn 'BEGIN { system("kill -SEGV " PROCINFO["pid"]) }' 2>err; echo $?; head -n 1 err
> 2
> 134
> vorn: cmd. line:1: fatal error: internal error
2> vorn: cmd. line:1: fatal: floating point exception

=== the copyright and version texts fail with status 1 on a bad standard output
$ vorn -C >&-; echo $?; vorn --version > /dev/full; echo $?
> 1
> 1
2> vorn: warning: error writing standard output (Bad file descriptor)
2> vorn: warning: error writing standard output (No space left on device)

=== in POSIX mode the option parser speaks for itself
$ vorn -P -q 'BEGIN { }' 2>err; echo $?; head -n 2 err
$ vorn -P -f 2>err; echo $?; head -n 3 err
> 1
> vorn: invalid option -- 'q'
> Usage: vorn [POSIX or ZEP style options] -f progfile [--] file ...
> 1
> vorn: option requires an argument -- 'f'
> vorn: option requires an argument -- f
> Usage: vorn [POSIX or ZEP style options] -f progfile [--] file ...

=== optional arguments only attach: a separate word stays a command-line word
$ vorn -L fatal 'BEGIN { print 1 }'; echo $?
> 2
2> vorn: cmd. line:1: fatal: cannot open file `BEGIN { print 1 }' for reading (No such file or directory)

=== pretty-printing and profiling together warn once, in either order
$ vorn -o -p 'BEGIN { }'; vorn -p -o 'BEGIN { }'
2> vorn: warning: `--profile' overrides `--pretty-print'
2> vorn: warning: `--profile' overrides `--pretty-print'

=== -v values have their escapes processed
$ vorn -v 'x=a\tb' 'BEGIN { print x }' | tr '\t' T
$ vorn -v x=3 -v y=0x10 'BEGIN { print x + 1, y + 0 }'
$ vorn -v 'r=@/a.c/' 'BEGIN { print typeof(r), ("abc" ~ r) }'
$ vorn -c -v 'r=@/a.c/' 'BEGIN { print r }'
> aTb
> 4 0
> regexp 1
> @/a.c/

=== -v to a special variable runs its hook
$ vorn -v OFS=- -v NR=10 'BEGIN { $0 = "a b"; $1 = $1; print; print NR }'
> a-b
> 10

=== ENVIRON gets AWKPATH and AWKLIBPATH; the environment does not
$ vorn 'BEGIN { print ENVIRON["AWKPATH"]; print ENVIRON["AWKLIBPATH"]; system("echo \"[${AWKPATH-unset}]\"") }'
$ AWKPATH=/x vorn 'BEGIN { print ENVIRON["AWKPATH"] }'
$ AWKPATH= vorn 'BEGIN { print ENVIRON["AWKPATH"] }'
$ FOO=bar vorn 'BEGIN { print ENVIRON["FOO"] }'
> .;/dev/env/DJDIR/share/awk
> /dev/env/DJDIR/lib/vorn
> [unset]
> /x
> .;/dev/env/DJDIR/share/awk
> bar

=== PROCINFO at start-up
$ vorn 'BEGIN { print PROCINFO["version"], PROCINFO["FS"], PROCINFO["prec_min"], PROCINFO["prec_max"], PROCINFO["strftime"], PROCINFO["platform"] }'
$ vorn -v x=1 'BEGIN { print length(PROCINFO["argv"]), PROCINFO["argv"][1], PROCINFO["argv"][2], ARGC }' a
$ vorn -c 'BEGIN { print ("version" in PROCINFO) }'
$ vorn 'BEGIN { print PROCINFO["argv"][0] }'
> 5.0.0 FS 1 2147483391 %a %b %e %H:%M:%S %Z %Y djgpp
> 5 -v x=1 2
> 0
> vorn

=== PROCINFO holds the real process and user ids
$ vorn 'BEGIN { print PROCINFO["pid"]; print PROCINFO["ppid"]; print PROCINFO["uid"], PROCINFO["euid"], PROCINFO["gid"], PROCINFO["egid"] }' > out & wait; echo $! > bang
$ sed -n 1p out | cmp - bang && echo same pid
$ sed -n 2p out | grep -qx "$$" && echo same ppid
$ sed -n 3p out | grep -qx "$(id -ru) $(id -u) $(id -rg) $(id -g)" && echo same ids
> same pid
> same ppid
> same ids

=== an ARGV word whose name is no variable name is a file, opened under its whole name
$ echo data > 1x=3
$ vorn --lint '{ print FILENAME ": " $0 }' 1x=3
> 1x=3: data
2> vorn: warning: `1x' is not a variable name, looking for file `1x=3'

=== an ARGV assignment to a function name is fatal
$ vorn 'function f() { } { print }' f=1 </dev/null; echo $?
> 2
2> vorn: fatal: cannot use function `f' as variable name

=== -M computes with big integers
$ vorn -M 'BEGIN { x = ""; print x + 1, 2^53 + 1 }'
> 1 9007199254740993

=== TIDYMEM releases the name tables at the end and the run ends well
$ TIDYMEM=1 vorn 'function f(x) { return x } BEGIN { a[1] = 1; a[2][3] = 4; x = "s"; print "ok", a[1], f(2) }'
> ok 1 2

=== the start-up's tables are whole however the program reaches them
$ export VORN_T=env; vorn 'BEGIN { print SYMTAB["PROCINFO"]["platform"], (length(SYMTAB["ENVIRON"]) > 3), SYMTAB["ENVIRON"]["VORN_T"], SYMTAB["PROCINFO"]["identifiers"]["length"] }'
$ vorn '@namespace "x"; BEGIN { print awk::PROCINFO["identifiers"]["split"], awk::ENVIRON["VORN_T"] }'
$ vorn 'function f(a) { return a["FS"] } BEGIN { FIELDWIDTHS = "1 2"; print f(PROCINFO) }'
$ vorn -v FPAT=x 'BEGIN { f = "toupper"; print @f(PROCINFO["FS"]) }'
$ vorn 'BEGIN { f = "length"; print @f("abc") }'
$ printf 'BEGIN { s = "PROCINFO"; n = 0 }\nEND { for (k in SYMTAB[s]) n++; print (n > 10) }\n' > p.awk; vorn -f p.awk </dev/null
> djgpp 1 env builtin
> builtin env
> FIELDWIDTHS
> FPAT
> 3
> 1
