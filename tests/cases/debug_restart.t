# The debugger's restart: `run' after a run starts the process again with
# the breakpoints, watchpoints, displays and options it had; and the end
# of the command loop (quit) with -p, -o and -d.

=== D4-01 run after the end restarts; breakpoints survive
$ printf 'break 3\nrun\ncontinue\nrun\nprint x\ncontinue\nquit\n' | vorn -D -f p.awk
> Breakpoint 1 set at file `p.awk', line 3
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, main() at `p.awk':3
> 3         x = 2
> x is 2
> Program exited normally with exit value: 0
> Restarting ...
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, main() at `p.awk':3
> 3         x = 2
> x = 1
> x is 2
> Program exited normally with exit value: 0
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== D4-02 run while the program runs restarts without asking off a terminal
$ printf 'break 3\nrun\nrun\ncontinue\nquit\n' | vorn -D -f p.awk
> Breakpoint 1 set at file `p.awk', line 3
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, main() at `p.awk':3
> 3         x = 2
> Restarting ...
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, main() at `p.awk':3
> 3         x = 2
> x is 2
> Program exited normally with exit value: 0
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== D4-03 options survive
$ vorn '{ printf "%-8d%s\n", NR, $0 }' long.awk | sed -n 1,20p > want
$ printf 'option listsize=20\nrun\nrun\nlist 1\nquit\n' | vorn -D -f long.awk > got
$ { printf 'Starting program: \nProgram exited normally with exit value: 0\nRestarting ...\nStarting program: \nProgram exited normally with exit value: 0\n'; cat want; } | cmp - got && echo same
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

=== D4-04 a silent command list survives
$ printf 'break 3\ncommands\nsilent\nprint x\ncontinue\nend\nrun\nrun\nquit\n' | vorn -D -f p.awk
> Breakpoint 1 set at file `p.awk', line 3
>\ Starting program: \n
> x = 1
> x is 2
> Program exited normally with exit value: 0
> Restarting ...
>\ Starting program: \n
> x = 1
> x is 2
> Program exited normally with exit value: 0
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== D4-05 a condition survives
$ printf 'break 3 "i == 4"\nrun\nprint s\ncontinue\nrun\nprint s\nquit\n' | vorn -D -f loop.awk
> Breakpoint 1 set at file `loop.awk', line 3
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, main() at `loop.awk':3
> 3           s += i
> s = 6
> 15
> Program exited normally with exit value: 0
> Restarting ...
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, main() at `loop.awk':3
> 3           s += i
> s = 6
file loop.awk
| BEGIN {
|   for (i = 1; i <= 5; i++) {
|     s += i
|   }
|   print s
| }

=== D4-06 numbers, flags, counts, condition and commands survive; new items count on
$ printf 'break 2\nbreak 3\nbreak 4\ndelete 1\ndelete 2\nignore 3 2\ncondition 3 "x == 2"\ncommands 3\nsilent\nprint x\nend\nrun\nrun\ninfo break\nbreak 2\nwatch x\nquit\n' | vorn -D -f p.awk
> Breakpoint 1 set at file `p.awk', line 2
> Breakpoint 2 set at file `p.awk', line 3
> Breakpoint 3 set at file `p.awk', line 4
> Will ignore next 2 crossing(s) of breakpoint 3.
>\ Starting program: \n
> x is 2
> Program exited normally with exit value: 0
> Restarting ...
>\ Starting program: \n
> x is 2
> Program exited normally with exit value: 0
> Number  Disp  Enabled  Location
>
> 3       keep  yes      file p.awk, line #4
>\ \tstop condition: x == 2\n
>\ \tcommands:\n
>\ \tsilent\n
>\ \tprint x\n
> Breakpoint 4 set at file `p.awk', line 2
> Watchpoint 5: x
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== D4-07 no restart from a -D file
$ printf 'run\nrun\n' > cmds; vorn -Dcmds -f p.awk </dev/null
>\ Starting program: \n
> x is 2
> Program exited normally with exit value: 0
2> error: cannot restart, operation not allowed
? 1
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== D4-08 run inside a source file abandons the file
$ printf 'run\nrun\noption listsize=3\n' > s.cmds; printf 'source s.cmds\noption listsize\nquit\n' | vorn -D -f p.awk
>\ Starting program: \n
> x is 2
> Program exited normally with exit value: 0
> error (s.cmds): cannot restart, ignoring rest of the commands
> listsize = 15
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== D4-09 the restarted process reads no ./.vornrc; a display that lost its variable is dropped
$ printf 'option listsize\n' > .vornrc; chmod 600 .vornrc
$ printf 'eval "newvar = 1"\ndisplay newvar\ndisplay x\nrun\nrun\ninfo display\ndisplay x\nquit\n' | vorn -D -f p.awk
> listsize = 15
> 1: newvar = 1
> 2: x = untyped variable
>\ Starting program: \n
> x is 2
> Program exited normally with exit value: 0
> no symbol `newvar' in current context
> Restarting ...
>\ Starting program: \n
> x is 2
> Program exited normally with exit value: 0
> Auto-display variables:
>
>\ 2:\tx\n
> 3: x = 2
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== D4-10 a fatal run, restarted, prints its message again under the same name
$ printf 'run\nrun\nquit\n' | vorn -D -f d.awk
>\ Starting program: \n
> Program exited abnormally with exit value: 2
> Restarting ...
>\ Starting program: \n
> Program exited abnormally with exit value: 2
2> vorn: d.awk:4: fatal: division by zero attempted
2> vorn: d.awk:4: fatal: division by zero attempted
? 2
file d.awk
| BEGIN {
|   y = 5
|   z = 0
|   x = y / z
| }

=== D4-11 the restart variables, record by record (035 @, 036 #, 037 |, 034 ~)
$ printf 'tbreak 2\nbreak 5 "e ~ /B/"\nignore 2 1\ncommands\nsilent\neval n, m\nn = 1\nend\ncontinue\nend\nwatch a["k", "l"]\nwatch NR "NR > 0"\nwatch $2\ndisplay $1\ndisplay e\ndisplay a["x"]\noption listsize=20\nrun\nrun\nquit\n' | vorn -D -f env.awk | sed -n '/^Restarting/,$p' | tr '\035\036\037\034' '@#|~'
> Restarting ...
>\ Starting program: \n
> DVORN_BREAK=env.awk|5|9|1|0|2|commands 2@silent@eval n,m@n = 1
> @end@continue@end|e ~ /B/|#
> DVORN_WATCH=3|49|a|1|3|k~l||#4|45|NR||NR > 0|#5|47|2||#
> DVORN_DISPLAY=1|47|1|#2|45|e|#3|49|a|1|1|x|#
> DVORN_OPTION=history_size|100|#listsize|20|#outfile|/dev/stdout|#prompt|vorn> |#save_history|1|#save_options|1|#trace|0|#
> DVORN_RESTART=true
> Program exited normally with exit value: 0
file env.awk
| BEGIN {
|   a["x"] = 1
|   RS = "\0"
|   while ((getline e < "/proc/self/environ") > 0)
|     if (e ~ /^DVORN_/)
|       print e
| }

=== D4-12 outfile is opened again (and emptied) by the restarted process
$ printf 'option outfile=out.txt\nrun\nrun\nquit\n' | vorn -D -f p.awk; cat out.txt
>\ Starting program: \n
> Program exited normally with exit value: 0
> Restarting ...
>\ Starting program: \n
> Program exited normally with exit value: 0
> x is 2
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== S3-01 a program that empties PATH can still be restarted
$ printf 'run\nrun\nquit\n' | vorn -D -f path.awk
>\ Starting program: \n
> ran
> Program exited normally with exit value: 0
> Restarting ...
>\ Starting program: \n
> ran
> Program exited normally with exit value: 0
file path.awk
| BEGIN {
|   ENVIRON["PATH"] = "/nonexistent"
|   print "ran"
| }

=== S3-02 a program that points PATH at its own "vorn" does not get it run
$ mkdir bin; printf '#!/bin/sh\necho decoy\n' > bin/vorn; chmod +x bin/vorn
$ printf 'BEGIN {\n  ENVIRON["PATH"] = ENVIRON["PWD"] "/bin"\n  print "ran"\n}\n' > decoy.awk
$ printf 'run\nrun\nquit\n' | vorn -D -f decoy.awk | grep -c decoy
> 0
? 1


=== F5-01 a subscript length longer than its field
$ W="$(printf '1\03749\037a\0371\037999\037k\037\037\036')"
$ printf 'info watch\nrun\nquit\n' | DVORN_RESTART=no DVORN_WATCH="$W" vorn -D -f a.awk
> Restarting ...
> Watch variables:
>
>\ 1:\ta["k"]\n
>\ Starting program: \n
> Stopping in BEGIN ...
> Watchpoint 1: a["k"]
>   Old value: element not in array
>   New value: 1
> main() at `a.awk':4
> 4         print a["k"]
file a.awk
| BEGIN {
|   a["j"] = 0
|   a["k"] = 1
|   print a["k"]
| }

=== F9-01 an element watchpoint survives a restart
$ printf 'break 3\nrun\nwatch a["k"]\ncontinue\ncontinue\nrun\ncontinue\nquit\n' | vorn -D -f a.awk
> Breakpoint 1 set at file `a.awk', line 3
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, main() at `a.awk':3
> 3         a["k"] = 1
> Watchpoint 2: a["k"]
> Watchpoint 2: a["k"]
>   Old value: element not in array
>   New value: 1
> main() at `a.awk':4
> 4         print a["k"]
> 1
> Program exited normally with exit value: 0
> Restarting ...
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, main() at `a.awk':3
> 3         a["k"] = 1
> Watchpoint 2: a["k"]
>   Old value: element not in array
>   New value: 1
> main() at `a.awk':4
> 4         print a["k"]
file a.awk
| BEGIN {
|   a["j"] = 0
|   a["k"] = 1
|   print a["k"]
| }

=== G5-01 the restarted program does not see the restart variables
$ printf 'break 3\nrun\ncontinue\nrun\neval "print (\\"DVORN_RESTART\\" in ENVIRON) (\\"DVORN_BREAK\\" in ENVIRON)"\nquit\n' | vorn -D -f p.awk | tail -1
> 00
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== G5-02 stepi N right after a breakpoint stop runs N instructions
$ printf 'break 2\nrun\nstepi 2\nquit\n' | vorn -D -f p.awk
> Breakpoint 1 set at file `p.awk', line 2
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, main() at `p.awk':2
> 2         x = 1
> 4         print "x is", x
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== G5-03 quit in the middle of a run still writes the profile and the dump
$ printf 'break 3\nrun\nquit\n' | vorn -D -p -d -f p.awk >/dev/null; sed 1d awkprof.out; grep '^x' awkvars.out
> 
>\ \t# BEGIN rule(s)\n
>
>\ \tBEGIN {\n
>\      1  \tx = 1\n
>\      1  \tx = 2\n
>\ \t\tprint "x is", x\n
>\ \t}\n
>
> x: 1
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== G5-04 the end of a -D file prints the program (-o) without the debugger's breakpoints
$ printf 'break 3\nrun\ncontinue\n' > cmds; vorn -Dcmds -o -f p.awk </dev/null >/dev/null; cat awkprof.out
> BEGIN {
>\ \tx = 1\n
>\ \tx = 2\n
>\ \tprint "x is", x\n
> }
>
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }
