# The debugger (-D): its command sources, run and quit, the command table
# and grammar, the options and the program's output file, the listing,
# and print of scalars. Commands come from pipes and files here; the
# terminal has cases of its own.

# ---- start and end

=== no program file
$ vorn -D -e 'BEGIN { }' </dev/null
> Can only debug programs provided with the `-f' option.
? 1

=== run and quit
$ printf 'run\nquit\n' | vorn -D -f p.awk
>\ Starting program: \n
> x is 2
> Program exited normally with exit value: 0
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== end of standard input ends the process with 2
$ printf 'run\n' | vorn -D -f p.awk
>\ Starting program: \n
> x is 2
> Program exited normally with exit value: 0
? 2
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== exit 3 is "normally" and becomes the status
$ printf 'run\nquit\n' | vorn -D -f e.awk
>\ Starting program: \n
> Program exited normally with exit value: 3
? 3
file e.awk
| BEGIN {
|   exit 3
| }

=== a fatal error returns to the prompt
$ printf 'run\nprint y\nquit\n' | vorn -D -f d.awk
>\ Starting program: \n
> Program exited abnormally with exit value: 2
> y = 5
2> vorn: d.awk:4: fatal: division by zero attempted
? 2
file d.awk
| BEGIN {
|   y = 5
|   z = 0
|   x = y / z
| }

=== output the program wrote before a fatal error is kept
$ printf 'run\nquit\n' | vorn -D -f q.awk; cat o.txt
>\ Starting program: \n
> to stdout
> Program exited abnormally with exit value: 2
> to a file
2> vorn: q.awk:5: fatal: division by zero attempted
file q.awk
| BEGIN {
|   print "to a file" > "o.txt"
|   print "to stdout"
|   z = 0
|   x = 1 / z
| }

=== a -D file, then the implied quit
$ printf 'run\n' > cmds; vorn -Dcmds -f p.awk </dev/null && vorn --debug=cmds -f p.awk </dev/null
>\ Starting program: \n
> x is 2
> Program exited normally with exit value: 0
>\ Starting program: \n
> x is 2
> Program exited normally with exit value: 0
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== an unreadable -D file ends with 1
$ vorn -Dnope -f p.awk </dev/null >/dev/null 2>&1; echo "status $?"
> status 1
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== the -D file's open failure, and a directory as -D file
$ mkdir dir; vorn -Dnope -f p.awk </dev/null; vorn -Ddir -f p.awk </dev/null; echo "status $?"
> status 1
2> can't open source file `nope' for reading (No such file or directory)
2> can't open source file `dir' for reading (Is a directory)
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== a -D file whose last line has no newline; the exit value it leaves
$ printf 'option listsize=3\noption listsize\nrun' > cmds; vorn -Dcmds -f e.awk </dev/null; echo "status $?"
> listsize = 3
>\ Starting program: \n
> Program exited normally with exit value: 3
> status 3
file e.awk
| BEGIN {
|   exit 3
| }

=== the end of a -D file inside an eval body still quits
$ printf 'eval\nx = 1\n' > cmds; vorn -Dcmds -f p.awk </dev/null; echo "status $?"
> error: syntax error
> status 0
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== command lines ending in CR LF
$ printf 'option listsize=3\r\noption listsize\r\nquit\r\n' | vorn -D -f p.awk
> listsize = 3
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== abbreviations r and q, the word exit
$ printf 'r\nq\n' | vorn -D -f p.awk; printf 'exit\n' | vorn -D -f p.awk
>\ Starting program: \n
> x is 2
> Program exited normally with exit value: 0
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

# ---- ./.vornrc and source

=== ./.vornrc runs first; a -D file replaces it
$ printf 'option listsize=5\n' > .vornrc; printf 'option listsize\n' > cmds
$ printf 'option listsize\nquit\n' | vorn -D -f p.awk; vorn -Dcmds -f p.awk </dev/null
> listsize = 5
> listsize = 15
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== a group- or other-writable ./.vornrc is not read
$ printf 'option listsize=5\n' > .vornrc; chmod 664 .vornrc
$ printf 'option listsize\nquit\n' | vorn -D -f p.awk; chmod 646 .vornrc; printf 'option listsize\nquit\n' | vorn -D -f p.awk
> listsize = 15
> listsize = 15
2> vorn: warning: ./.vornrc not read: not a regular file of yours that only you can write
2> vorn: warning: ./.vornrc not read: not a regular file of yours that only you can write
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== a symlink or a directory named ./.vornrc is not read
$ printf 'option listsize=5\n' > real.rc; ln -s real.rc .vornrc
$ printf 'option listsize\nquit\n' | vorn -D -f p.awk; rm .vornrc; mkdir .vornrc; printf 'quit\n' | vorn -D -f p.awk
> listsize = 15
2> vorn: warning: ./.vornrc not read: not a regular file of yours that only you can write
2> vorn: warning: ./.vornrc not read: not a regular file of yours that only you can write
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== a ./.vornrc owned by another user is not read (needs root)
$ printf 'option listsize=5\n' > .vornrc; chown 65534 .vornrc
$ printf 'option listsize\nquit\n' | vorn -D -f p.awk
> listsize = 15
2> vorn: warning: ./.vornrc not read: not a regular file of yours that only you can write
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== source, and a source that cannot be opened
$ printf 'option listsize=7\n' > s.cmds; printf 'source s2.cmds\n' > s2.cmds
$ printf 'source s.cmds\noption listsize\nsource nope\nsource s2.cmds\nquit\n' | vorn -D -f p.awk
> listsize = 7
> error: can't open source file `nope' for reading (No such file or directory)
> error: source "s2.cmds": already sourced.
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== a sourced file may source another; comments outside the terminal
$ printf '# options\noption listsize=7  # seven\n  # indented\nsource b.cmds\n' > a.cmds; printf 'option listsize\nsource .\n' > b.cmds
$ printf 'source a.cmds\noption listsize=9\noption listsize\nquit\n' | vorn -D -f p.awk
> listsize = 7
> error: can't open source file `.' for reading (Is a directory)
> listsize = 9
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

# ---- the command table and help

=== one error line per bad line, nothing runs
$ printf 'foo\nframe -1\nlist 10-5\ncontinue 0\n?x\nhelp xyz\ninfo brea\noption nosuch\ntrace maybe\nenable foo 1\nend\nsilent\nsave x\noption prompt="abc\nquit\n' | vorn -D -f p.awk
> error: unknown command - "foo", try help
> error: invalid frame number: -1
> error: invalid range specification: 10 - 5
> error: non-zero integer value
> error: invalid character in command
> undefined command: xyz
> error: info: invalid option - "brea"
> error: option: invalid parameter - "nosuch"
> error: trace: invalid option - "maybe"
> error: enable: invalid option - "foo"
> error: `end' valid only in command `commands' or `eval'
> error: `silent' valid only in command `commands'
> error: save "x": command not permitted.
> error: unterminated string
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== help lists 43 entries, where and exit included
$ printf 'help\nquit\n' | vorn -D -f p.awk > out; wc -l < out; grep -c '^[a-z]*:$' out; head -2 out; tail -2 out; printf '?\nquit\n' | vorn -D -f p.awk | cmp - out && echo same
> 86
> 43
> backtrace:
>\ \tbacktrace [N] - print trace of all or N innermost (outermost if N < 0) frames.\n
> where:
>\ \twhere [N] - (same as backtrace) print trace of all or N innermost (outermost if N < 0) frames.\n
> same
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== help op: the option text, then the option list
$ printf 'help op\nquit\n' | vorn -D -f p.awk
> option [name[=value]] - set or display debugger option(s).
>\ \thistory_size    - set or show the number of lines to keep in history file.\n
>\ \tlistsize        - set or show the list command window size.\n
>\ \toutfile         - set or show vorn output file.\n
>\ \tprompt          - set or show debugger prompt.\n
>\ \tsave_history    - (un)set or show saving of command history (value=on|off).\n
>\ \tsave_options    - (un)set or show saving of options (value=on|off).\n
>\ \ttrace           - (un)set or show instruction tracing (value=on|off).\n
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== w is watch
$ printf 'help w\nhelp wa\nhelp wh\nquit\n' | vorn -D -f p.awk
> watch var - set a watchpoint for a variable.
> watch var - set a watchpoint for a variable.
> where [N] - (same as backtrace) print trace of all or N innermost (outermost if N < 0) frames.
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== exact names, then abbreviations, then unambiguous prefixes
$ for w in u up tr n ni s si tb t e d h i l o p r bt c f exi wher; do printf 'help %s\nquit\n' $w | vorn -D -f p.awk | head -1 | cut -d' ' -f1; done | paste -sd ' ' -
> until up trace next nexti step stepi tbreak tbreak enable delete help info list option print run backtrace continue frame exit where
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== shared prefixes match nothing
$ printf 'help un\nhelp ne\nhelp nex\nhelp d\nhelp di\nun\n? \nquit\n' | vorn -D -f p.awk | sed -n '1,5p;$p'
> undefined command: un
> undefined command: ne
> undefined command: nex
> delete [breakpoints] [range] - delete specified breakpoints.
> undefined command: di
>\ \twhere [N] - (same as backtrace) print trace of all or N innermost (outermost if N < 0) frames.\n
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

# ---- the grammar

=== a word that stops on a character no rule takes gives an error line, and the process goes on
$ printf 'option prompt=a-b\noption prompt\nlist x=1\nquit\n' | timeout 5 vorn -D -f p.awk > out; echo "status $?"; head -2 out; tail -1 out | cut -c1-7
> status 0
> error: syntax error
> prompt = "vorn> "
>\ error: \n
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== argument errors of the value commands
$ printf 'print $"a"\nset x = -"a"\nprint 1e999\nprint .5\nwatch a[1] 5\nprint\nprint x y\nquit\n' | vorn -D -f p.awk
> error: non-numeric value for field number
> error: non-numeric value found, numeric expected
> error: Numerical result out of range
> error: invalid character
> error: argument not a string
> error: syntax error
> x = untyped variable
> no symbol `y' in current context
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== argument errors of the other commands
$ printf 'list 99999999999999999999\nbreak nosuch\nbreak g "x"\ninfo\nhelp 5\nlist |\nup -1\nignore 1 0\ndelete 1-3 5\nuntil f.awk:3\ntrace off\nenable once 2\ninfo locals\nquit\n' | vorn -D -f f.awk
> error: Numerical result out of range
> error: no such function - "nosuch"
> error: syntax error
> error: syntax error
> error: syntax error
> error: syntax error
> error: program not running.
> error: invalid breakpoint number
> error: invalid breakpoint number
> error: program not running.
> error: invalid breakpoint number
> error: program not running.
file f.awk
| function g(x) {
|   return x + 1
| }
| function f(y) {
|   return g(y) * 2
| }
| BEGIN {
|   r = f(1)
|   print r
| }

=== commands and condition need an item
$ printf 'commands\ncommands 2\ncondition 1 "x"\ncondition 0\nquit\n' | vorn -D -f p.awk
> error: no breakpoint/watchpoint has been set yet
> error: invalid breakpoint/watchpoint number
> error: condition: invalid breakpoint/watchpoint number
> error: non-zero integer value
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== frames need a running program; set, printf and print work before a run
$ printf 'backtrace -2\nframe 1\ndown\ninfo frame\nset x = 5\nprintf "%%d\\n", x, "y"\nprint @a a[1, "x"] @b[2][3]\noption listsize\nquit\n' | vorn -D -f p.awk
> error: program not running.
> error: program not running.
> error: program not running.
> error: program not running.
> x = 5
> 5
> no symbol `a' in current context
> no symbol `a' in current context
> no symbol `b' in current context
> listsize = 15
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== an eval body is read to its end, blank lines and all
$ printf 'eval x, y\n  x = 1\n\nend \nend\neval "x = 2"\noption listsize\nquit\n' | vorn -D -f p.awk
> listsize = 15
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

# ---- options

=== option lists seven lines
$ printf 'option\nquit\n' | vorn -D -f p.awk
> history_size = 100
> listsize = 15
> outfile = "/dev/stdout"
> prompt = "vorn> "
> save_history = 1
> save_options = 1
> trace = 0
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== option values and the trace command
$ printf 'option listsize=20\noption listsize\noption listsize=0\noption listsize = abc\noption listsize\noption trace=5\noption trace\noption trace=yes\noption trace\ntrace on\noption trace\ntrace off\noption trace\noption save_history=off\noption save_history\noption history_size=0x10\noption history_size\noption prompt="dbg> "\noption prompt\nquit\n' | vorn -D -f p.awk
> listsize = 20
> error: invalid number
> error: invalid number
> listsize = 20
> trace = 1
> trace = 0
> trace = 1
> trace = 0
> save_history = 0
> history_size = 16
> prompt = "dbg> "
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== more option values: octal, on, a quote inside the word, trailing text
$ printf 'option listsize=010\noption listsize\noption save_options=on\noption save_options=0\noption save_options\noption prompt="a\\"b"\noption prompt\noption listsize=5x\noption listsize=-3\noption listsize\nquit\n' | vorn -D -f p.awk
> listsize = 8
> save_options = 0
> prompt = "a"b"
> error: invalid number
> error: syntax error
> listsize = 8
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== outfile to a file, to standard error, and a failure
$ printf 'option outfile=out.txt\nrun\noption outfile\noption outfile=/nonexistent/x\noption outfile\nquit\n' | vorn -D -f p.awk; cat out.txt
$ printf 'option outfile=/dev/stderr\nrun\nquit\n' | vorn -D -f p.awk
>\ Starting program: \n
> Program exited normally with exit value: 0
> outfile = "out.txt"
> error: could not open `/nonexistent/x' for writing (No such file or directory)
> sending output to stdout
> outfile = "/dev/stdout"
> x is 2
>\ Starting program: \n
> Program exited normally with exit value: 0
2> x is 2
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== /dev/fd/1 as outfile leaves descriptor 1 open
$ printf 'option outfile=/dev/fd/1\nrun\noption outfile=/dev/stdout\noption listsize\nquit\n' | vorn -D -f p.awk
>\ Starting program: \n
> x is 2
> Program exited normally with exit value: 0
> listsize = 15
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== outfile to /dev/fd/N and /dev/null; a closed descriptor
$ printf 'option outfile=/dev/fd/3\nrun\noption outfile=/dev/null\nrun\noption outfile\noption outfile=/dev/fd/9\nquit\n' | vorn -D -f p.awk 3>three.txt; cat three.txt
>\ Starting program: \n
> Program exited normally with exit value: 0
> Restarting ...
>\ Starting program: \n
> Program exited normally with exit value: 0
> outfile = "/dev/null"
> error: could not open `/dev/fd/9' for writing (Bad file descriptor)
> sending output to stdout
> x is 2
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

# ---- listing

=== list walks forward, then past the end
$ vorn '{ printf "%-8d%s\n", NR, $0 }' long.awk > numbered
$ printf 'list\nlist\nlist\nquit\n' | vorn -D -f long.awk > got
$ { cat numbered; echo 'error: line number 31 out of range; `long.awk'"'"' has 30 lines'; } | cmp - got && echo same
> same
file long.awk
| BEGIN {
|   x = 2
|   x = 3
|   x = 4
|   x = 5
|   x = 6
|   x = 7
|   x = 8
|   x = 9
|   x = 10
|   x = 11
|   x = 12
|   x = 13
|   x = 14
|   x = 15
|   x = 16
|   x = 17
|   x = 18
|   x = 19
|   x = 20
|   x = 21
|   x = 22
|   x = 23
|   x = 24
|   x = 25
|   x = 26
|   x = 27
|   x = 28
|   x = 29
| }

=== list N centres on N; list - goes back and stops at line 1
$ vorn '{ printf "%-8d%s\n", NR, $0 }' long.awk > numbered
$ printf 'list 20\nlist -\nlist -\nquit\n' | vorn -D -f long.awk > got
$ { sed -n 13,27p numbered; sed -n 1,15p numbered; } | cmp - got && echo same
> same
file long.awk
| BEGIN {
|   x = 2
|   x = 3
|   x = 4
|   x = 5
|   x = 6
|   x = 7
|   x = 8
|   x = 9
|   x = 10
|   x = 11
|   x = 12
|   x = 13
|   x = 14
|   x = 15
|   x = 16
|   x = 17
|   x = 18
|   x = 19
|   x = 20
|   x = 21
|   x = 22
|   x = 23
|   x = 24
|   x = 25
|   x = 26
|   x = 27
|   x = 28
|   x = 29
| }

=== ranges, FILE:N, FILE:range, +, and the errors
$ printf 'list 3-5\nlist long.awk:28\nlist +\nlist long.awk:2-3\nlist 99\nlist nosuch.awk:3\nlist 0\nquit\n' | vorn -D -f long.awk
> 3         x = 3
> 4         x = 4
> 5         x = 5
> 21        x = 21
> 22        x = 22
> 23        x = 23
> 24        x = 24
> 25        x = 25
> 26        x = 26
> 27        x = 27
> 28        x = 28
> 29        x = 29
> 30      }
> error: line number 31 out of range; `long.awk' has 30 lines
> 2         x = 2
> 3         x = 3
> error: line number 92 out of range; `long.awk' has 30 lines
> error: cannot find source file named `nosuch.awk' (No such file or directory)
> error: non-zero integer value
file long.awk
| BEGIN {
|   x = 2
|   x = 3
|   x = 4
|   x = 5
|   x = 6
|   x = 7
|   x = 8
|   x = 9
|   x = 10
|   x = 11
|   x = 12
|   x = 13
|   x = 14
|   x = 15
|   x = 16
|   x = 17
|   x = 18
|   x = 19
|   x = 20
|   x = 21
|   x = 22
|   x = 23
|   x = 24
|   x = 25
|   x = 26
|   x = 27
|   x = 28
|   x = 29
| }

=== list of a function centres on its first line; listsize 4
$ printf 'option listsize=4\nlist f\nlist g\nlist f.awk:f\nquit\n' | vorn -D -f f.awk
> 2         return x + 1
> 3       }
> 4       function f(y) {
> 5         return g(y) * 2
> 1       function g(x) {
> 2         return x + 1
> 3       }
> 4       function f(y) {
> 2         return x + 1
> 3       }
> 4       function f(y) {
> 5         return g(y) * 2
file f.awk
| function g(x) {
|   return x + 1
| }
| function f(y) {
|   return g(y) * 2
| }
| BEGIN {
|   r = f(1)
|   print r
| }

=== list in a second file, which then becomes the current one
$ printf 'option listsize=2\nlist p.awk:1\nlist\ninfo source\nlist f.awk:9\nquit\n' | vorn -D -f f.awk -f p.awk
> 1       BEGIN {
> 2         x = 1
> 3         x = 2
> 4         print "x is", x
> Current source file: p.awk
> Number of lines: 5
> 8         r = f(1)
> 9         print r
file f.awk
| function g(x) {
|   return x + 1
| }
| function f(y) {
|   return g(y) * 2
| }
| BEGIN {
|   r = f(1)
|   print r
| }
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== a last line without newline gets one; an empty file
$ printf 'BEGIN { x = 1 }' > nonl.awk; : > empty.awk
$ printf 'list 1\nquit\n' | vorn -D -f nonl.awk; printf 'list\nquit\n' | vorn -D -f empty.awk
> 1       BEGIN { x = 1 }
> source file `empty.awk' is empty.

=== a file changed since the parse is indexed again, with a warning
$ printf 'list 1-2\nrun\nlist 1-3\nlist 1-3\nquit\n' | vorn -D -f m.awk | sed 's/system.*/.../'
> 1       BEGIN {
> 2         ...
>\ Starting program: \n
> Program exited normally with exit value: 0
> WARNING: source file `m.awk' modified since program compilation.
> 1       BEGIN {
> 2         x = 1
> 3       }
> 1       BEGIN {
> 2         x = 1
> 3       }
file m.awk
| BEGIN {
|   system("printf 'BEGIN {\\n  x = 1\\n}\\n' > m.awk; touch -d 2100-01-01 m.awk")
| }

=== a file that shrank under an old time ends the listing early
$ printf 'list 1-2\nrun\nlist 3-3\nlist 1-2\nquit\n' | vorn -D -f m.awk | sed 's/system.*/.../'
> 1       BEGIN {
> 2         ...
>\ Starting program: \n
> Program exited normally with exit value: 0
> error: unexpected eof while reading file `m.awk', line 3
> 1       BEGIN {
> 2       }
file m.awk
| BEGIN {
|   system("printf 'BEGIN {\\n}\\n' > m.awk; touch -d @0 m.awk")
| }

# ---- print and info

=== print of scalars before and after the run
$ printf 'print s\nrun\nprint s n\np nosuch\nquit\n' | vorn -D -f s.awk
> s = untyped variable
>\ Starting program: \n
> Program exited normally with exit value: 0
> s = "a\tb"
> n = 0.10000000000000001
> no symbol `nosuch' in current context
file s.awk
| BEGIN {
|   s = "a\tb"
|   n = 0.1
| }

=== print of fields, arrays, functions and built-in variables
$ printf 'print $1 f $1e300\nrun\nprint $1, $2 $0 a NR NF\nquit\n' | vorn -D -f r.awk in.txt
> $1 = uninitialized field
> f = `function'
> error: attempt to access field -9223372036854775808
>\ Starting program: \n
> Program exited normally with exit value: 0
> $1 = "one"
> $2 = uninitialized field
> $0 = "one"
> a = array, 2 elements
> NR = 1
> NF = 1
file r.awk
| function f() { }
| { a[1]; a[2] }
file in.txt
| one

=== info source, info sources
$ printf 'info source\ninfo sources\nquit\n' | vorn -D -f f.awk -f p.awk
> Current source file: f.awk
> Number of lines: 10
> Source file (lines): f.awk (10)
> Source file (lines): p.awk (5)
file f.awk
| function g(x) {
|   return x + 1
| }
| function f(y) {
|   return g(y) * 2
| }
| BEGIN {
|   r = f(1)
|   print r
| }
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== command-line text in the source list
$ printf 'info sources\nquit\n' | vorn -D -e 'BEGIN { }' -f p.awk
> Source file (lines): cmd. line (1)
> Source file (lines): p.awk (5)
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }
