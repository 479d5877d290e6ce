# The debugger at a stop: frames (backtrace, frame, up, down, info frame),
# print of arrays and elements, printf, set, eval, the info tables, the
# instruction dump and the trace. Commands come from pipes.

=== C3-01 backtrace and where with counts
$ printf 'break g\nrun\nbt\nbt 1\nbt -1\nwhere 2\nquit\n' | vorn -D -f f.awk
> Breakpoint 1 set at file `f.awk', line 2
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, g(x) at `f.awk':2
> 2         return x + 1
>\ #0\t g(x) at `f.awk':2\n
>\ #1\tin f(y) at `f.awk':5\n
>\ #2\tin main() at `f.awk':8\n
>\ #0\t g(x) at `f.awk':2\n
> More stack frames follow ...
>\ #2\tin main() at `f.awk':8\n
>\ #0\t g(x) at `f.awk':2\n
>\ #1\tin f(y) at `f.awk':5\n
> More stack frames follow ...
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

=== C3-02 frame, up, down, printing in the selected frame
$ printf 'break g\nrun\nframe 1\nprint y\nprint x\nup 10\ndown\ndown 5\nframe 5\nquit\n' | vorn -D -f f.awk
> Breakpoint 1 set at file `f.awk', line 2
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, g(x) at `f.awk':2
> 2         return x + 1
>\ #1\tin f(y) at `f.awk':5\n
> 5         return g(y) * 2
> y = 1
> no symbol `x' in current context
>\ #2\tin main() at `f.awk':8\n
> 8         r = f(1)
>\ #1\tin f(y) at `f.awk':5\n
> 5         return g(y) * 2
>\ #0\t g(x) at `f.awk':2\n
> 2         return x + 1
> error: invalid frame number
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

=== C3-03 info args and locals; finish prints the value
$ printf 'break h\nrun\ninfo args\ninfo locals\nfinish\ninfo args\nquit\n' | vorn -D -f loc.awk
> Breakpoint 1 set at file `loc.awk', line 2
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, h(a, b, c, d) at `loc.awk':2
> 2         c = a + 1
> a = 1
> b = untyped variable
> c = untyped variable
> d = untyped variable
>\ Run till return from #0\t h(a, b, c, d) at `loc.awk':2\n
> Returned value = 2
> main() at `loc.awk':6
> 6         print h(1)
> None in main().
file loc.awk
| function h(a, b,   c, d) {
|   c = a + 1
|   return c
| }
| BEGIN {
|   print h(1)
| }

=== C3-04 arrays, elements, sub-arrays under their own name
$ printf 'break 4\nrun\nprint @a\nprint a["x"]\nprint a["q"]\nprint @n\nprint @nosuch\nprint n\nquit\n' | vorn -D -f arr.awk
> Breakpoint 1 set at file `arr.awk', line 4
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, main() at `arr.awk':4
> 4         n = 1
> a["x"] = 1
> y["z"] = "s"
> a["x"] = 1
> ["q"] not in array `a'
> `n' is not an array
> no symbol `nosuch' in current context
> n = untyped variable
file arr.awk
| BEGIN {
|   a["x"] = 1
|   a["y"]["z"] = "s"
|   n = 1
| }

=== C3-05 set a variable, a field and an element; the program sees it
$ printf 'break 4\nrun\nset x = 5\nset $0 = "a b c"\nprint $2\nset nosuch = 1\ncontinue\nquit\n' | vorn -D -f p.awk
> Breakpoint 1 set at file `p.awk', line 4
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, main() at `p.awk':4
> 4         print "x is", x
> x = 5
> $0 = "a b c"
> $2 = "b"
> no symbol `nosuch' in current context
> x is 5
> Program exited normally with exit value: 0
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== C3-06 printf
$ printf 'printf "%%d\\n", x\nrun\nprintf "%%d-%%s\\n", x, "y"\nprintf "%%5.1f|\\n", 2\nquit\n' | vorn -D -f p.awk
> 0
>\ Starting program: \n
> x is 2
> Program exited normally with exit value: 0
> 2-y
>   2.0|
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== C3-07 eval inline and multi-line; refused statements; "end " is a statement
$ printf 'eval "y = 10"\nprint y\neval "exit 1"\neval "return 3"\neval\nz = y + 1\nend = 3\nend\nprint z end\nquit\n' | vorn -D -f p.awk
> y = 10
> error: `exit' not allowed in current context; statement ignored
> error: `return' not allowed in current context; statement ignored
> z = 11
> end = 3
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== C3-09 a fatal error inside eval or printf is caught, leaves no names and status 0
$ printf 'eval "q = 1 / zz"\nprint q\nprintf "%%d\\n"\nquit\n' | vorn -D -f p.awk 2>/dev/null; echo "status $?"
> no symbol `q' in current context
> status 0
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== C3-10 info break with every detail
$ printf 'break 3\ntbreak 4\ncondition 1 "x > 0"\nignore 1 2\ncommands 1\nsilent\nprint x\nend\nenable once 2\ninfo break\nquit\n' | vorn -D -f p.awk
> Breakpoint 1 set at file `p.awk', line 3
> Breakpoint 2 set at file `p.awk', line 4
> Will ignore next 2 crossing(s) of breakpoint 1.
> Number  Disp  Enabled  Location
>
> 1       keep  yes      file p.awk, line #3
>\ \tignore next 2 hit(s)\n
>\ \tstop condition: x > 0\n
>\ \tcommands:\n
>\ \tsilent\n
>\ \tprint x\n
> 2       dis   yes      file p.awk, line #4
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== C3-11 hit counts and a disabled breakpoint in info break
$ printf 'break 3\nrun\ncontinue\ndisable 1\ninfo break\nquit\n' | vorn -D -f loop.awk | sed -n '/^Number/,$p'
> Number  Disp  Enabled  Location
>
> 1       keep  no       file loop.awk, line #3
>\ \tno of hits = 2\n
file loop.awk
| BEGIN {
|   for (i = 1; i <= 5; i++) {
|     s += i
|   }
|   print s
| }

=== C3-13 info frame in two frames
$ printf 'break g\nrun\ninfo frame\nup\ninfo frame\nquit\n' | vorn -D -f f.awk | sed 1,5d
>\ Current frame: #0\t g(x) at `f.awk':2\n
>\ Called by frame: #1\tin f(y) at `f.awk':5\n
>\ #1\tin f(y) at `f.awk':5\n
> 5         return g(y) * 2
>\ Current frame: #1\tin f(y) at `f.awk':5\n
>\ Called by frame: #2\tin main() at `f.awk':8\n
>\ Caller of frame: #0\t g(x) at `f.awk':2\n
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

=== C3-15 dump to a file: headers, prefixes, operands
$ printf 'dump d.txt\nquit\n' | vorn -D -f f.awk; head -1 d.txt | wc -c; grep -P '^\t# ' d.txt; sed 's/0x[0-9a-f]*/P/g' d.txt | grep -E 'Op_(rule|func|func_call) +:'; grep -c '^\[      :' d.txt | sed 's/^[1-9][0-9]*$/some/'
> 1
>\ \t# BEGIN\n
>\ \t# Function: f (y)\n
>\ \t# Function: g (x)\n
> [     7:P] Op_rule             : [in_rule = BEGIN] [source_file = f.awk]
> [     8:P] Op_func_call        : [func_name = f] [arg_count = 1]
> [     4:P] Op_func             : [param_cnt = 1] [source_file = f.awk]
> [     5:P] Op_func_call        : [func_name = g] [arg_count = 1]
> [     1:P] Op_func             : [param_cnt = 1] [source_file = f.awk]
> some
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

=== C3-16 trace: one line per instruction, never a breakpoint
$ printf 'trace on\nbreak 3\nrun\ncontinue\nquit\n' | vorn -D -f p.awk > out; grep -c Op_breakpoint out; grep -c '^\[ *[0-9]*:0x[0-9a-f]*\] Op_store_var  ' out; grep -v '^\[' out
> 0
> 2
> Breakpoint 1 set at file `p.awk', line 3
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

=== C3-17 print NR and $0 mid-record
$ printf 'a\nb\n' > in.txt; printf 'break 5\nrun\nprint NR\ncontinue\nprint NR $0\nquit\n' | vorn -D -f main.awk in.txt | grep -v '^[BS0-9]'
> NR = 1
> NR = 2
> $0 = "b"
file main.awk
| BEGIN {
|   n = 0
| }
| {
|   n++
| }
| END {
|   print n
| }

=== C3-18 a source file edited during the session
$ printf 'printf "BEGIN {\\n  y = 1\\n}\\n" > long.awk; touch -d 2100-01-01 long.awk\n' > edit.sh
$ printf 'eval "system(\\"sh edit.sh\\")"\nlist 1\nlist 1\nquit\n' | vorn -D -f long.awk
> WARNING: source file `long.awk' modified since program compilation.
> 1       BEGIN {
> 2         y = 1
> 3       }
> 1       BEGIN {
> 2         y = 1
> 3       }
file long.awk
| BEGIN {
|   x = 2
|   x = 3
|   x = 4
|   x = 5
| }

=== F2-02 eval of a call into a function holding a breakpoint
$ printf 'break g\neval "r2 = g(5)"\nprint r2\nquit\n' | vorn -D -f f.awk
> Breakpoint 1 set at file `f.awk', line 2
> r2 = 6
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

=== G6-01 print inside eval goes to outfile
$ printf 'option outfile=o.txt\neval "print 42"\nquit\n' | vorn -D -f p.awk; cat o.txt
> 42
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

# ---- breakpoints reached by a jump

=== F7-04 breakpoints on case bodies, a loop condition, an else branch and a do body fire every time
$ printf 'break 8\nbreak 11\nbreak 15\nbreak 20\nbreak 22\nrun\nprint i\ncontinue\nprint i\ncontinue\nprint n\ncontinue\nprint n\ncontinue\ncontinue\ncontinue\ncontinue\nprint n\ncontinue\nprint n\ncontinue\nprint n\ncontinue\nquit\n' | vorn -D -f sw.awk | grep -v '^Breakpoint [1-5],'
> Breakpoint 1 set at file `sw.awk', line 8
> Breakpoint 2 set at file `sw.awk', line 11
> Breakpoint 3 set at file `sw.awk', line 15
> Breakpoint 4 set at file `sw.awk', line 20
> Breakpoint 5 set at file `sw.awk', line 22
>\ Starting program: \n
> Stopping in BEGIN ...
> 8             a = "two"
> i = 2
> 11            a = "many"
> i = 3
> 15        while (n < 3)
> n = 0
> 15        while (n < 3)
> n = 1
> 15        while (n < 3)
> 15        while (n < 3)
> 20          print "small"
> small
> 22          n--
> n = 3
> 22          n--
> n = 2
> 22          n--
> n = 1
> Program exited normally with exit value: 0
file sw.awk
| BEGIN {
|   for (i = 1; i <= 3; i++) {
|     switch (i) {
|     case 1:
|       a = "one"
|       break
|     case 2:
|       a = "two"
|       break
|     default:
|       a = "many"
|     }
|   }
|   n = 0
|   while (n < 3)
|     n++
|   if (n > 5)
|     print "big"
|   else
|     print "small"
|   do {
|     n--
|   } while (n > 0)
| }

=== a breakpoint deleted and planted again at a jump target still fires
$ printf 'break 15\ndelete 1\nbreak 15\nrun\ncontinue\nprint n\nquit\n' | vorn -D -f sw.awk | grep -v '^Breakpoint 2,'
> Breakpoint 1 set at file `sw.awk', line 15
> Breakpoint 2 set at file `sw.awk', line 15
>\ Starting program: \n
> Stopping in BEGIN ...
> 15        while (n < 3)
> 15        while (n < 3)
> n = 1
file sw.awk
| BEGIN {
|   for (i = 1; i <= 3; i++) {
|     switch (i) {
|     case 1:
|       a = "one"
|       break
|     case 2:
|       a = "two"
|       break
|     default:
|       a = "many"
|     }
|   }
|   n = 0
|   while (n < 3)
|     n++
|   if (n > 5)
|     print "big"
|   else
|     print "small"
|   do {
|     n--
|   } while (n > 0)
| }

# ---- frames, print, printf and set

=== a parameter passed an array: print, info args and locals, set and printf of elements
$ printf 'break 2\nrun\nprint arr\nprint @arr\ninfo args\ninfo locals\nset arr["b"]["d"] = "new"\nset arr["e"]["f"] = 3\nprint @arr["e"]\nprint arr["e"]\nset t = 3\nprintf "%%s %%s %%s\\n", t, arr["b"]["d"], n\nprintf "[%%s]\\n", arr["zz"]\nquit\n' | vorn -D -f ap.awk
> Breakpoint 1 set at file `ap.awk', line 2
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, k(arr, n, i, t) at `ap.awk':2
> 2         t = n + 1
> arr = array, 2 elements
> arr["a"] = 1
> b["c"] = 2
> arr = array, 2 elements
> n = untyped variable
> i = untyped variable
> t = untyped variable
> b["d"] = "new"
> e["f"] = 3
> e["f"] = 3
> e = array, 1 elements
> t = 3
> 3 new 
> []
file ap.awk
| function k(arr, n,   i, t) {
|   t = n + 1
|   return t
| }
| BEGIN {
|   v["a"] = 1
|   v["b"]["c"] = 2
|   print k(v)
| }

=== errors of print, printf and set on arrays and scalars
$ printf 'break 2\nrun\nprint @arr["a"]\nprint @arr["q"]\nprint arr["a"]["x"]\nprint @v\nset arr["b"] = 1\nset arr["a"]["x"] = 1\nset arr = 3\nprintf "%%s\\n", arr\nprintf "%%s\\n", arr["b"]\nprintf "%%s\\n", arr["q"]["r"]\nprintf "%%s\\n", arr["a"]["r"]\nprintf "%%s\\n", nosuch\nset SYMTAB["v"] = 1\nquit\n' | vorn -D -f ap.awk | sed 1,5d
> `arr["a"]' is not an array
> ["q"] not in array `arr'
> arr["a"] = 1
> v["a"] = 1
> b["c"] = 2
> error: attempt to use array `arr["b"]' in a scalar context
> error: attempt to use scalar `arr["a"]' as array
> error: `arr' is not a scalar variable
> error: `arr' is not a scalar variable
> error: attempt to use array `arr["b"]' in a scalar context
> error: ["q"] not in array `arr'
> error: attempt to use scalar `arr["a"]' as array
> no symbol `nosuch' in current context
> error: cannot assign to elements of SYMTAB
file ap.awk
| function k(arr, n,   i, t) {
|   t = n + 1
|   return t
| }
| BEGIN {
|   v["a"] = 1
|   v["b"]["c"] = 2
|   print k(v)
| }

=== set makes the sub-arrays an element needs; fields; an untyped variable becomes a scalar
$ printf 'break 4\nrun\nset a["m"]["n"]["o"] = "deep"\nprint @a\nset $3 = 7\nprint $0 $3 $5\nset n = 1\nprint n\nset NR = 10\nprint NR\nquit\n' | vorn -D -f arr.awk | sed 1,5d
> n["o"] = "deep"
> n["o"] = "deep"
> a["x"] = 1
> y["z"] = "s"
> $3 = 7
> $0 = "  7"
> $3 = 7
> $5 = uninitialized field
> n = 1
> n = 1
> NR = 10
> NR = 10
file arr.awk
| BEGIN {
|   a["x"] = 1
|   a["y"]["z"] = "s"
|   n = 1
| }

=== backtrace 0, up and down clamped at the ends, frame without a number
$ printf 'break g\nrun\nbt 0\ndown 3\nup\nup\nup\nframe\nbt -9\nquit\n' | vorn -D -f f.awk | sed 1,5d
> More stack frames follow ...
>\ #0\t g(x) at `f.awk':2\n
> 2         return x + 1
>\ #1\tin f(y) at `f.awk':5\n
> 5         return g(y) * 2
>\ #2\tin main() at `f.awk':8\n
> 8         r = f(1)
>\ #2\tin main() at `f.awk':8\n
> 8         r = f(1)
>\ #2\tin main() at `f.awk':8\n
> 8         r = f(1)
>\ #0\t g(x) at `f.awk':2\n
>\ #1\tin f(y) at `f.awk':5\n
>\ #2\tin main() at `f.awk':8\n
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

=== info args and locals of a function called with all its arguments, and in a frame above
$ printf 'break g\nrun\ninfo locals\nup\ninfo args\nup\ninfo locals\nquit\n' | vorn -D -f f.awk | sed 1,5d
> No locals.
>\ #1\tin f(y) at `f.awk':5\n
> 5         return g(y) * 2
> y = 1
>\ #2\tin main() at `f.awk':8\n
> 8         r = f(1)
> None in main().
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

# ---- eval

=== eval in a function: its parameters and locals, names of its own, a refused return, a recursive call
$ printf 'break g\nrun\neval "x = x * 10; print x"\nprint x\neval t\nt = x + 5\nprint t, g(t)\nreturn 7\nprint "after"\nend\nprint t\neval "print g(5)"\nbt\ncontinue\nquit\n' | vorn -D -f f.awk
> Breakpoint 1 set at file `f.awk', line 2
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, g(x) at `f.awk':2
> 2         return x + 1
> 10
> x = 10
> 15 16
> error: `return' not allowed in current context; statement ignored
> after
> no symbol `t' in current context
> 6
>\ #0\t g(x) at `f.awk':2\n
>\ #1\tin f(y) at `f.awk':5\n
>\ #2\tin main() at `f.awk':8\n
> 22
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

=== eval with parameters in the main program; names kept; definitions and syntax errors refused
$ printf 'print FUNCTAB\neval q, w\nq = 3; w[1] = q\nprint q, length(w)\nend\nprint q\neval "split(\\"\\", e)"\nprint @e\nprint FUNCTAB\neval "newv = 4; newa[1] = 2"\nprint newv\nprint @newa\neval "} function zz() { return 1 } {"\nprint zz\neval "u = 1; 1 +"\nprint u\neval "next; nextfile; getline; print \\"went on\\""\nquit\n' | vorn -D -f p.awk 2>/dev/null
> FUNCTAB = array, 41 elements
> 3 1
> no symbol `q' in current context
> array `e' is empty
> FUNCTAB = array, 41 elements
> newv = 4
> newa["1"] = 2
> error: only statements are allowed in `eval'
> no symbol `zz' in current context
> no symbol `u' in current context
> error: `next' not allowed in current context; statement ignored
> error: `nextfile' not allowed in current context; statement ignored
> error: `getline' not allowed in current context; statement ignored
> went on
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== an eval in a command list runs at the stop; info break shows its statements
$ printf 'break 3\ncommands\neval\ny = x * 3\nend\nprint y\nend\ninfo break\nrun\nquit\n' | vorn -D -f p.awk
> Breakpoint 1 set at file `p.awk', line 3
> Number  Disp  Enabled  Location
>
> 1       keep  yes      file p.awk, line #3
>\ \tcommands:\n
>\ \teval\n
>\ y = x * 3\n
>\ \tprint y\n
>\ Starting program: \n
> Stopping in BEGIN ...
> Breakpoint 1, main() at `p.awk':3
> 3         x = 2
> y = 3
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

# ---- info

=== info display and info watch: elements, fields, conditions and command lists
$ printf 'display n\ndisplay a["k"]["j"]\ndisplay $1\nwatch n "n > 1"\ncommands\nsilent\nprint n\nend\nwatch a["k"]\ninfo display\ninfo watch\nquit\n' | vorn -D -f arr.awk
> 1: n = untyped variable
> 2: ["k"] not in array `a'
> 3: $1 = uninitialized field
> Watchpoint 1: n
> Watchpoint 2: a["k"]
> Auto-display variables:
>
>\ 1:\tn\n
>\ 2:\ta["k"]["j"]\n
>\ 3:\t$1\n
> Watch variables:
>
>\ 1:\tn\n
>\ \tstop condition: n > 1\n
>\ \tcommands:\n
>\ \tsilent\n
>\ \tprint n\n
>\ 2:\ta["k"]\n
file arr.awk
| BEGIN {
|   a["x"] = 1
|   a["y"]["z"] = "s"
|   n = 1
| }

=== info functions and info variables
$ printf 'info functions\ninfo variables\nquit\n' | vorn -D -f f.awk | grep -v '^[A-Z][A-Z]*: '
> All defined functions:
>
> f(y) in file `f.awk', line 4
> g(x) in file `f.awk', line 1
> All defined variables:
>
> r: untyped variable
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

# ---- dump and trace

=== dump to the debugger's output; the breakpoint planted shows; a bad file name
$ printf 'break 3\ndump\ndump nodir/d.txt\nquit\n' | vorn -D -f p.awk | sed 's/0x[0-9a-f]*/P/g'
> Breakpoint 1 set at file `p.awk', line 3
>
>\ \t# BEGIN\n
>
> [     1:P] Op_rule             : [in_rule = BEGIN] [source_file = p.awk]
> [     2:P] Op_store_var        : x = 1 [MALLOC|NUMCUR|NUMBER|NUMINT]
> [     3:P] Op_breakpoint       : 
> [     3:P] Op_store_var        : x = 2 [MALLOC|NUMCUR|NUMBER|NUMINT]
> [     4:P] Op_push_i           : "x is" [MALLOC|STRING|STRCUR]
> [     4:P] Op_push             : x
> [     4:P] Op_K_print          : [expr_count = 2] [redir_type = ""]
> [      :P] Op_no_op            : 
> [      :P] Op_atexit           : 
> [      :P] Op_stop             : 
> [      :P] Op_no_op            : 
> [      :P] Op_after_beginfile  : 
> [      :P] Op_no_op            : 
> [      :P] Op_after_endfile    : 
> error: could not open `nodir/d.txt' for writing (No such file or directory)
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== dump of a record program: the input instructions, padded second lines, built-ins, big numbers
$ printf 'dump d.txt\nquit\n' | vorn -M -D -f r.awk; vorn '/^\[/ { w = index($0, "] ") + 23 } /^ / { match($0, /^ +/); $0 = (RLENGTH == w ? "<pad>" : "<wrong pad>") substr($0, RLENGTH + 1) } 1' d.txt | sed 's/0x[0-9a-f]*/P/g' | grep -E '^<|Op_(newfile|get_record|K_getline|builtin|sub_builtin|plus_i) '
> [      :P] Op_newfile          : [target_jmp = P] [target_endfile = P]
> <pad>[target_get_record = P]
> [      :P] Op_get_record       : [target_newfile = P]
> [     2:P] Op_builtin          : substr [arg_count = 2]
> [     2:P] Op_plus_i           : 2.5 [MALLOC|NUMCUR|NUMBER|MPFN]
> [     3:P] Op_K_getline        : [into_var = true]
> <pad>[target_beginfile = P] [target_endfile = P]
> [     4:P] Op_sub_builtin      : gsub [arg_count = 3] [sub_flags = GSUB]
file r.awk
| {
|   x = substr($0, 3) + 2.5
|   getline y
|   gsub(/a/, "b")
|   $2 = "f"
| }

=== trace names the parameters of the running function
$ printf 'trace on\nrun\nquit\n' | vorn -D -f f.awk | sed 's/0x[0-9a-f]*/P/g' | grep -E 'Op_(push|push_param|func_call) '
> [     8:P] Op_func_call        : [func_name = f] [arg_count = 1]
> [     5:P] Op_push_param       : y
> [     5:P] Op_func_call        : [func_name = g] [arg_count = 1]
> [     2:P] Op_push             : x
> [     9:P] Op_push             : r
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
