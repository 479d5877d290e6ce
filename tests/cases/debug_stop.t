# The debugger stopping the program: breakpoints (conditions, ignore counts,
# temporary and once-only ones), watchpoints, displays, command lists, the
# stepping commands, and the report of each stop. Commands come from pipes.

=== B2-01 a breakpoint, the stop report, print, continue
$ printf 'break 3\nrun\nprint x\ncontinue\nquit\n' | vorn -D -f p.awk
> Breakpoint 1 set at file `p.awk', line 3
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

=== B2-02 a breakpoint on a function, a parameter printed
$ printf 'break g\nrun\nprint x\ncontinue\nquit\n' | vorn -D -f f.awk
> Breakpoint 1 set at file `f.awk', line 2
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, g(x) at `f.awk':2
> 2         return x + 1
> x = 1
> 4
> Program exited normally with exit value: 0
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

=== B2-03 two breakpoints on one line, clear
$ printf 'break 3\nbreak 3\nclear 3\nclear 3\nbreak g\nclear g\nclear f\nquit\n' | vorn -D -f p.awk -f f.awk
> Breakpoint 1 set at file `p.awk', line 3
> Note: breakpoint 1 (enabled), also set at p.awk:3Breakpoint 2 set at file `p.awk', line 3
> Deleted breakpoint 1, 2
> No breakpoint at file `p.awk', line #3
> Breakpoint 3 set at file `f.awk', line 2
> Deleted breakpoint 3
> No breakpoint(s) at entry to function `f'
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }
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

=== B2-04 shared numbers; displays numbered apart
$ printf 'break 2\nwatch x\nbreak 4\ndisplay x\nquit\n' | vorn -D -f p.awk
> Breakpoint 1 set at file `p.awk', line 2
> Watchpoint 2: x
> Breakpoint 3 set at file `p.awk', line 4
> 1: x = untyped variable
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== B2-05 delete a range, disable all
$ printf 'break 2\nbreak 3\nbreak 4\ndelete 2-4\nrun\ncontinue\nquit\n' | vorn -D -f p.awk
$ printf 'break 3\ndisable\nrun\nquit\n' | vorn -D -f p.awk
> Breakpoint 1 set at file `p.awk', line 2
> Breakpoint 2 set at file `p.awk', line 3
> Breakpoint 3 set at file `p.awk', line 4
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, main() at `p.awk':2
> 2         x = 1
> x is 2
> Program exited normally with exit value: 0
> Breakpoint 1 set at file `p.awk', line 3
>\ Starting program: \n
> x is 2
> Program exited normally with exit value: 0
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== B2-06 numbers nothing has
$ printf 'delete 5\ndisable 5\nenable 5\nignore 5 1\nundisplay 5\nunwatch 5\ncommands\ncommands 5\ncondition 5 "x"\nquit\n' | vorn -D -f p.awk
> error: invalid breakpoint number
> error: invalid breakpoint number
> error: invalid breakpoint number
> error: invalid breakpoint number
> error: No display item numbered 5
> error: No watch item numbered 5
> error: no breakpoint/watchpoint has been set yet
> error: invalid breakpoint/watchpoint number
> error: condition: invalid breakpoint/watchpoint number
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== B2-07 a temporary breakpoint is gone after its hit; continue N there
$ printf 'tbreak 3\nrun\ndelete 1\ncontinue 2\ncontinue\nquit\n' | vorn -D -f p.awk
> Breakpoint 1 set at file `p.awk', line 3
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, main() at `p.awk':3
> 3         x = 2
> error: invalid breakpoint number
> error: invalid breakpoint number 1.
> x is 2
> Program exited normally with exit value: 0
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== B2-08 ignore counts
$ printf 'break 3\nignore 1 2\nrun\nprint s i\nignore 1 0\nquit\n' | vorn -D -f loop.awk
> Breakpoint 1 set at file `loop.awk', line 3
> Will ignore next 2 crossing(s) of breakpoint 1.
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, main() at `loop.awk':3
> 3           s += i
> s = 3
> i = 3
> Will stop next time breakpoint 1 is reached.
file loop.awk
| BEGIN {
|   for (i = 1; i <= 5; i++) {
|     s += i
|   }
|   print s
| }

=== B2-10 enable once, enable del
$ printf 'break 3\nenable once 1\nrun\ncontinue\nquit\n' | vorn -D -f loop.awk
$ printf 'break 3\nenable del 1\nrun\ndelete 1\ncontinue\nquit\n' | vorn -D -f loop.awk
> Breakpoint 1 set at file `loop.awk', line 3
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, main() at `loop.awk':3
> 3           s += i
> 15
> Program exited normally with exit value: 0
> Breakpoint 1 set at file `loop.awk', line 3
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, main() at `loop.awk':3
> 3           s += i
> error: invalid breakpoint number
> 15
> Program exited normally with exit value: 0
file loop.awk
| BEGIN {
|   for (i = 1; i <= 5; i++) {
|     s += i
|   }
|   print s
| }

=== B2-11 conditions set, changed and cleared
$ printf 'break 3 "i == 4"\nrun\nprint s\ncondition 1 "i == 5"\ncontinue\nprint s\ncondition 1\ncontinue\nquit\n' | vorn -D -f loop.awk
> Breakpoint 1 set at file `loop.awk', line 3
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, main() at `loop.awk':3
> 3           s += i
> s = 6
> Breakpoint 1, main() at `loop.awk':3
> 3           s += i
> s = 10
> 15
> Program exited normally with exit value: 0
file loop.awk
| BEGIN {
|   for (i = 1; i <= 5; i++) {
|     s += i
|   }
|   print s
| }

=== B2-12 a condition naming no variable is refused
$ printf 'break 3 "nosuch > 1"\nwatch s "nosuch"\nrun\nquit\n' | vorn -D -f loop.awk
> Breakpoint 1 set at file `loop.awk', line 3
> error: No symbol `nosuch' in current context
> breakpoint 1 set at file `loop.awk', line 3 is unconditional
> error: No symbol `nosuch' in current context
> watchpoint 2 is unconditional
> Watchpoint 2: s
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, main() at `loop.awk':3
> 3           s += i
file loop.awk
| BEGIN {
|   for (i = 1; i <= 5; i++) {
|     s += i
|   }
|   print s
| }

=== B2-13 a watchpoint on a variable
$ printf 'watch x\nrun\ncontinue\ncontinue\nquit\n' | vorn -D -f p.awk
> Watchpoint 1: x
>\ Starting program: \n
> Stopping in BEGIN ...
> Watchpoint 1: x
>   Old value: untyped variable
>   New value: 1
> main() at `p.awk':3
> 3         x = 2
> Watchpoint 1: x
>   Old value: 1
>   New value: 2
> main() at `p.awk':4
> 4         print "x is", x
> x is 2
> Program exited normally with exit value: 0
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== B2-14 watchpoints on an absent element and on a whole array
$ printf 'break 3\nrun\nwatch a["k"]\nwatch a\ncontinue\nquit\n' | vorn -D -f a.awk
> Breakpoint 1 set at file `a.awk', line 3
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, main() at `a.awk':3
> 3         a["k"] = 1
> Watchpoint 2: a["k"]
> Watchpoint 3: a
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

=== B2-16 a parameter watchpoint dies with its frame
$ printf 'break g\nrun\nwatch x\ncontinue\nquit\n' | vorn -D -f f.awk
> Breakpoint 1 set at file `f.awk', line 2
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, g(x) at `f.awk':2
> 2         return x + 1
> Watchpoint 2: x
> Watchpoint 2 deleted because parameter is out of scope.
> 4
> Program exited normally with exit value: 0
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

=== B2-17 displays at every stop; undisplay
$ printf 'break 3\ndisplay x\nrun\nundisplay 1\ndisplay\ncontinue\nquit\n' | vorn -D -f p.awk
> Breakpoint 1 set at file `p.awk', line 3
> 1: x = untyped variable
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, main() at `p.awk':3
> 3         x = 2
> 1: x = 1
> x is 2
> Program exited normally with exit value: 0
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== B2-18 command lists: silent + continue, and a plain list
$ printf 'break 3\ncommands\nsilent\nprint x\ncontinue\nend\nrun\nquit\n' | vorn -D -f p.awk
$ printf 'break 3\ncommands\nprint x\nend\nrun\ncontinue\nquit\n' | vorn -D -f p.awk
> Breakpoint 1 set at file `p.awk', line 3
>\ Starting program: \n
> x = 1
> x is 2
> Program exited normally with exit value: 0
> Breakpoint 1 set at file `p.awk', line 3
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

=== B2-19 step into, step, finish twice, next
$ printf 'break 8\nrun\nstep\nstep\nfinish\nfinish\nnext\nquit\n' | vorn -D -f f.awk
> Breakpoint 1 set at file `f.awk', line 8
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, main() at `f.awk':8
> 8         r = f(1)
> f(y) at `f.awk':5
> 5         return g(y) * 2
> g(x) at `f.awk':2
> 2         return x + 1
>\ Run till return from #0\t g(x) at `f.awk':2\n
> Returned value = 2
> f(y) at `f.awk':5
> 5         return g(y) * 2
>\ Run till return from #0\t f(y) at `f.awk':5\n
> Returned value = 4
> main() at `f.awk':8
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

=== B2-20 next steps over a call; finish and return in main
$ printf 'break 8\nrun\nfinish\nreturn\nnext\nquit\n' | vorn -D -f f.awk
> Breakpoint 1 set at file `f.awk', line 8
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, main() at `f.awk':8
> 8         r = f(1)
> 'finish' not meaningful in the outermost frame main()
> 'return' not meaningful in the outermost frame main()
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

=== B2-22 finish abandoned by exit
$ printf 'break h\nrun\nfinish\nquit\n' | vorn -D -f fx.awk
> Breakpoint 1 set at file `fx.awk', line 2
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, h() at `fx.awk':2
> 2         exit 4
>\ Run till return from #0\t h() at `fx.awk':2\n
> 'finish' not meaningful with non-local jump 'exit'
> Program exited normally with exit value: 4
? 4
file fx.awk
| function h() {
|   exit 4
| }
| BEGIN {
|   h()
|   print "not reached"
| }

=== B2-23 step COUNT counts line changes
$ printf 'break 2\nrun\nstep 2\nquit\n' | vorn -D -f p.awk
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

=== B2-24 until runs a loop to its end; until N; out of range
$ printf 'break 3\nrun\ndelete\nuntil\nprint s\nquit\n' | vorn -D -f loop.awk
$ printf 'break 2\nrun\nuntil 5\nprint s\nuntil 99\nquit\n' | vorn -D -f loop.awk
> Breakpoint 1 set at file `loop.awk', line 3
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, main() at `loop.awk':3
> 3           s += i
> 5         print s
> s = 15
> Breakpoint 1 set at file `loop.awk', line 2
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, main() at `loop.awk':2
> 2         for (i = 1; i <= 5; i++) {
> 5         print s
> s = 15
> error: line number 99 in file `loop.awk' out of range
file loop.awk
| BEGIN {
|   for (i = 1; i <= 5; i++) {
|     s += i
|   }
|   print s
| }

=== B2-26 listing marks at a stop; the list position
$ printf 'break 3\nrun\nlist\nquit\n' | vorn -D -f p.awk
> Breakpoint 1 set at file `p.awk', line 3
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, main() at `p.awk':3
> 3         x = 2
> 1       BEGIN {
> 2         x = 1
> 3   :b=>  x = 2
> 4         print "x is", x
> 5       }
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== B2-27 break errors; stepping without a program
$ printf 'break 99\nbreak 4\nbreak nosuch\nbreak\nstep\nnext\nstepi\nnexti\nquit\n' | vorn -D -f gap.awk /dev/null
$ printf 'break f "x"\nquit\n' | vorn -D -f f.awk
> error: line number 99 in file `gap.awk' out of range
> Can't find rule!!!
> Can't set breakpoint at `gap.awk':4
> error: no such function - "nosuch"
> error: program not running.
> error: program not running.
> error: program not running.
> error: program not running.
> error: program not running.
> error: syntax error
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
file gap.awk
| BEGIN {
|   x = 1
| }
|
| END {
|   print x
| }

=== F1-01 break the line again after deleting the newer of two breakpoints
$ printf 'break 3\nbreak 3\ndelete 2\nbreak 3\nrun\ncontinue\ncontinue\nquit\n' | vorn -D -f p.awk
> Breakpoint 1 set at file `p.awk', line 3
> Note: breakpoint 1 (enabled), also set at p.awk:3Breakpoint 2 set at file `p.awk', line 3
> Note: breakpoint 1 (enabled), also set at p.awk:3Breakpoint 3 set at file `p.awk', line 3
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, main() at `p.awk':3
> 3         x = 2
> Breakpoint 3, main() at `p.awk':3
> 3         x = 2
> x is 2
> Program exited normally with exit value: 0
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== F2-01 a condition that calls a function holding a breakpoint
$ printf 'break g\nbreak 8 "g(1) > 0"\nrun\ncontinue\ncontinue\nquit\n' | vorn -D -f f.awk
> Breakpoint 1 set at file `f.awk', line 2
> Breakpoint 2 set at file `f.awk', line 8
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 2, main() at `f.awk':8
> 8         r = f(1)
> Breakpoint 1, g(x) at `f.awk':2
> 2         return x + 1
> 4
> Program exited normally with exit value: 0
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

=== F6-01 a fatal deep inside a condition that grew the stack
$ printf 'break 6 "deep(50) > 0"\nrun\nquit\n' | VORN_STACKSIZE=4 vorn -D -f deep.awk 2>err; echo "status $?"; grep -c 'fatal: division by zero attempted' err
> Breakpoint 1 set at file `deep.awk', line 6
>\ Starting program: \n
> 4
> Program exited normally with exit value: 0
> status 0
> 1
file deep.awk
| function deep(n) {
|   return n == 0 ? 1 / zero : deep(n - 1) + 1
| }
| BEGIN {
|   r = 4
|   print r
| }

=== F7-01 breakpoints in a loop body and in an if branch land on their lines
$ printf 'break 3\nquit\n' | vorn -D -f loop.awk; printf 'break 4\nbreak 7\nbreak 11\nquit\n' | vorn -D -f ctl.awk
> Breakpoint 1 set at file `loop.awk', line 3
> Breakpoint 1 set at file `ctl.awk', line 4
> Breakpoint 2 set at file `ctl.awk', line 7
> Breakpoint 3 set at file `ctl.awk', line 11
file loop.awk
| BEGIN {
|   for (i = 1; i <= 5; i++) {
|     s += i
|   }
|   print s
| }
file ctl.awk
| BEGIN {
|   i = 0
|   while (i < 3) {
|     i++
|   }
|   if (i > 2)
|     print "big"
|   else
|     print "small"
|   do {
|     i--
|   } while (i > 0)
|   print i
| }

=== F7-02 stepping through a loop shows the loop line and the body line only
$ printf 'break 3\nrun\ndelete\nstep\nstep\nquit\n' | vorn -D -f loop.awk
> Breakpoint 1 set at file `loop.awk', line 3
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, main() at `loop.awk':3
> 3           s += i
> 2         for (i = 1; i <= 5; i++) {
> 3           s += i
file loop.awk
| BEGIN {
|   for (i = 1; i <= 5; i++) {
|     s += i
|   }
|   print s
| }

=== F7-03 a stop in an if branch
$ printf 'break 7\nrun\nprint i\ncontinue\nquit\n' | vorn -D -f ctl.awk
> Breakpoint 1 set at file `ctl.awk', line 7
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, main() at `ctl.awk':7
> 7           print "big"
> i = 3
> big
> 0
> Program exited normally with exit value: 0
file ctl.awk
| BEGIN {
|   i = 0
|   while (i < 3) {
|     i++
|   }
|   if (i > 2)
|     print "big"
|   else
|     print "small"
|   do {
|     i--
|   } while (i > 0)
|   print i
| }

=== F8-01 exit in an END rule with a conditional breakpoint ends the program
$ printf 'break 2 "NR == 0"\nrun\ncontinue\nquit\n' | vorn -D -f end.awk /dev/null
> Breakpoint 1 set at file `end.awk', line 2
>\ Starting program: \n
> Stopping in END ...
> Breakpoint 1, main() at `end.awk':2
> 2         print "end"
> end
> Program exited normally with exit value: 0
file end.awk
| END {
|   print "end"
|   exit 0
| }

=== the stopping commands before a run
$ printf 'break 3 "x > 1"\nbreak p.awk:3\ntbreak\nclear 3\nwatch x\ndisplay\nundisplay 1\nstep 2\nnext\nfinish\nreturn -5\ncontinue\nuntil 3\nquit\n' | vorn -D -f p.awk
> Breakpoint 1 set at file `p.awk', line 3
> Note: breakpoint 1 (enabled), also set at p.awk:3Breakpoint 2 set at file `p.awk', line 3
> error: program not running.
> Deleted breakpoint 1, 2
> Watchpoint 3: x
> error: No display item numbered 1
> error: program not running.
> error: program not running.
> error: program not running.
> error: program not running.
> error: program not running.
> error: program not running.
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

# ---- beyond the first cases

=== a field watchpoint; displays of a field and of elements
$ printf 'break 2\nrun\nwatch $1\ndisplay $1\ndisplay a["x"]\ndisplay a["q"]\ncontinue\ncontinue\nquit\n' | vorn -D -f r.awk in.txt
> Breakpoint 1 set at file `r.awk', line 2
>\ Starting program: \n
> Stopping in Rule ...
> Breakpoint 1, main() at `r.awk':2
> 2         a["x"] = NR
> Watchpoint 2: $1
> 1: $1 = "a"
> 2: ["x"] not in array `a'
> 3: ["q"] not in array `a'
> Watchpoint 2: $1
>   Old value: "a"
>   New value: "z"
> main() at `r.awk':4
> 4         print
> 1: $1 = "z"
> 2: a["x"] = 1
> 3: ["q"] not in array `a'
> z b
> Watchpoint 2: $1
>   Old value: "z"
>   New value: "c"
> main() at `r.awk':2
> 2         a["x"] = NR
> 1: $1 = "c"
> 2: a["x"] = 1
> 3: ["q"] not in array `a'
file r.awk
| {
|   a["x"] = NR
|   $1 = "z"
|   print
| }
file in.txt
| a b
| c d

=== element displays: a sub-array, a scalar below it, a scalar in the way; watch errors
$ printf 'break 4\nrun\ndisplay a["x"]\ndisplay a["x"]["y"]\ndisplay a["z"]["w"]\nwatch a["z"]["w"]\nwatch nosuch\nwatch g\nwatch b["k"]\nquit\n' | vorn -D -f arr.awk -f f.awk
> Breakpoint 1 set at file `arr.awk', line 4
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, main() at `arr.awk':4
> 4         b = 1
> 1: a = array, 1 elements
> 2: a["y"] = 1
> error: attempt to use scalar value as array
> no symbol `nosuch' in current context
> error: `g' is a function
> Watchpoint 3: b["k"]
file arr.awk
| BEGIN {
|   a["x"]["y"] = 1
|   a["z"] = 2
|   b = 1
| }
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

=== a parameter's display and watchpoint end with its frame; the next call is a new frame
$ printf 'break h\nrun\ndisplay a\nwatch a\ncontinue\ncontinue\ncontinue\nquit\n' | vorn -D -f h.awk
> Breakpoint 1 set at file `h.awk', line 2
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, h(a) at `h.awk':2
> 2         a = a + 1
> 1: a = 1
> Watchpoint 2: a
> Watchpoint 2: a
>   Old value: 1
>   New value: 2
> h(a) at `h.awk':3
> 3         return a
> 1: a = 2
> Watchpoint 2 deleted because parameter is out of scope.
> Display 1 deleted because parameter is out of scope.
> 2
> Breakpoint 1, h(a) at `h.awk':2
> 2         a = a + 1
> 6
> Program exited normally with exit value: 0
file h.awk
| function h(a) {
|   a = a + 1
|   return a
| }
| BEGIN {
|   print h(1)
|   print h(5)
| }

=== a conditional watchpoint looks only while its condition holds
$ printf 'watch s "i > 3"\nrun\ncontinue\ncontinue\nquit\n' | vorn -D -f loop.awk
> Watchpoint 1: s
>\ Starting program: \n
> Stopping in BEGIN ...
> Watchpoint 1: s
>   Old value: untyped variable
>   New value: 6
> main() at `loop.awk':2
> 2         for (i = 1; i <= 5; i++) {
> Watchpoint 1: s
>   Old value: 6
>   New value: 10
> main() at `loop.awk':3
> 3           s += i
> Watchpoint 1: s
>   Old value: 10
>   New value: 15
> main() at `loop.awk':3
> 3           s += i
file loop.awk
| BEGIN {
|   for (i = 1; i <= 5; i++) {
|     s += i
|   }
|   print s
| }

=== a command list deletes its own breakpoint and goes on; a silent watchpoint list
$ printf 'watch x\ncommands\nsilent\nprint x\nend\nbreak 4\ncommands 2\nunwatch 1\ndelete 2\nprint x\nend\nrun\ncontinue\ncontinue\ncontinue 2\ncontinue\nquit\n' | vorn -D -f p.awk
> Watchpoint 1: x
> Breakpoint 2 set at file `p.awk', line 4
>\ Starting program: \n
> x = 1
> x = 2
> Stopping in BEGIN ...
> Breakpoint 2, main() at `p.awk':4
> 4         print "x is", x
> x = 2
> error: invalid breakpoint number 2.
> x is 2
> Program exited normally with exit value: 0
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== break, tbreak and clear without a location at a stop
$ printf 'break 2\nrun\nbreak\ntbreak\nclear\ncontinue\nquit\n' | vorn -D -f loop.awk
> Breakpoint 1 set at file `loop.awk', line 2
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, main() at `loop.awk':2
> 2         for (i = 1; i <= 5; i++) {
> Note: breakpoint 1 (enabled), also set at loop.awk:2Breakpoint 2 set at file `loop.awk', line 2
> Note: breakpoint 1 (enabled), also set at loop.awk:2Note: breakpoint 2 (enabled, ignore next 1 hits), also set at loop.awk:2Breakpoint 3 set at file `loop.awk', line 2
> Deleted breakpoint 1, 2, 3
> 15
> Program exited normally with exit value: 0
file loop.awk
| BEGIN {
|   for (i = 1; i <= 5; i++) {
|     s += i
|   }
|   print s
| }

=== continue N at a breakpoint; continue N after a step
$ printf 'break 3\nrun\ncontinue 2\nprint i\nnext\ncontinue 3\nquit\n' | vorn -D -f loop.awk
> Breakpoint 1 set at file `loop.awk', line 3
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, main() at `loop.awk':3
> 3           s += i
> Will ignore next 2 crossings of breakpoint 1.
> Breakpoint 1, main() at `loop.awk':3
> 3           s += i
> i = 4
> 2         for (i = 1; i <= 5; i++) {
> Not stopped at any breakpoint; argument ignored.
> Breakpoint 1, main() at `loop.awk':3
> 3           s += i
file loop.awk
| BEGIN {
|   for (i = 1; i <= 5; i++) {
|     s += i
|   }
|   print s
| }

=== return with a value, then finish prints what the caller made of it
$ printf 'break g\nrun\nreturn 7\nfinish\nnext\nprint r\nquit\n' | vorn -D -f f.awk
> Breakpoint 1 set at file `f.awk', line 2
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, g(x) at `f.awk':2
> 2         return x + 1
> f(y) at `f.awk':5
> 5         return g(y) * 2
>\ Run till return from #0\t f(y) at `f.awk':5\n
> Returned value = 14
> main() at `f.awk':8
> 8         r = f(1)
> 9         print r
> r = 14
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

=== stepi and nexti count instructions; nexti passes over a call
$ printf 'break 8\nrun\nstepi\nnexti 2\nquit\n' | vorn -D -f f.awk
> Breakpoint 1 set at file `f.awk', line 8
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, main() at `f.awk':8
> 8         r = f(1)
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

=== until: a line no rule covers, a line with nothing after it, a line in the next rule
$ printf 'break 2\nrun\nuntil 4\nuntil 3\nuntil 6\nprint x\nquit\n' | vorn -D -f gap.awk /dev/null
> Breakpoint 1 set at file `gap.awk', line 2
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, main() at `gap.awk':2
> 2         x = 1
> error: invalid source line 4 in file `gap.awk'
> Can't find specified location 3 in file `gap.awk'
> Stopping in END ...
> 6         print x
> x = 1
file gap.awk
| BEGIN {
|   x = 1
| }
|
| END {
|   print x
| }

=== conditions that do not compile stay off; the breakpoints stay
$ printf 'break 3 "i =="\nbreak 3 "BEGIN { q }"\nrun\nquit\n' | vorn -D -f loop.awk
> Breakpoint 1 set at file `loop.awk', line 3
> breakpoint 1 set at file `loop.awk', line 3 is unconditional
> Note: breakpoint 1 (enabled), also set at loop.awk:3Breakpoint 2 set at file `loop.awk', line 3
> error: No symbol `q' in current context
> breakpoint 2 set at file `loop.awk', line 3 is unconditional
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, main() at `loop.awk':3
> 3           s += i
2> vorn: cmd. line:2: i ==
2> vorn: cmd. line:2:     ^ unexpected newline or end of string
file loop.awk
| BEGIN {
|   for (i = 1; i <= 5; i++) {
|     s += i
|   }
|   print s
| }

=== a condition's getline and exit are refused and what follows runs; a condition keeps the exit status
$ printf 'break 6 "(getline) >= 0"\nbreak 6 "h() || 1"\nrun\ncontinue\ncontinue\nquit\n' | vorn -D -f fy.awk; echo "status $?"
$ printf 'break 5 "NR == 0"\nrun\ncontinue\nquit\n' | vorn -D -f ex.awk /dev/null; echo "status $?"
> Breakpoint 1 set at file `fy.awk', line 6
> Note: breakpoint 1 (enabled), also set at fy.awk:6Breakpoint 2 set at file `fy.awk', line 6
>\ Starting program: \n
> error: `getline' not allowed in current context; statement ignored
> Stopping in BEGIN ...
> Breakpoint 1, main() at `fy.awk':6
> 6         print "reached"
> error: `exit' not allowed in current context; statement ignored
> Breakpoint 2, main() at `fy.awk':6
> 6         print "reached"
> reached
> Program exited normally with exit value: 0
> status 0
> Breakpoint 1 set at file `ex.awk', line 5
>\ Starting program: \n
> Stopping in END ...
> Breakpoint 1, main() at `ex.awk':5
> 5         print "e"
> e
> Program exited normally with exit value: 3
> status 3
file fy.awk
| function h() {
|   exit 4
| }
| BEGIN {
|   x = 1
|   print "reached"
| }
file ex.awk
| BEGIN {
|   exit 3
| }
| END {
|   print "e"
| }

=== after a loop over a special variable the program stops again
$ printf 'break 4\nrun\nnext\nnext\nquit\n' | vorn -D -f nr.awk
> Breakpoint 1 set at file `nr.awk', line 4
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, main() at `nr.awk':4
> 4           x = 1
> 3         for (NR in a)
> 5         y = 2
file nr.awk
| BEGIN {
|   a[1]
|   for (NR in a)
|     x = 1
|   y = 2
| }
