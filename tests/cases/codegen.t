# The instruction lists the code generator builds, as the test-only tool
# `listing` prints them (opcode, then the variable or constant).

=== folding: one store of the constant, then the never-reached BEGINFILE/ENDFILE parts
$ listing 'BEGIN { x = 2 * 3 + 1 }'
> Op_rule
> Op_store_var x 7
> Op_no_op
> Op_atexit
> Op_stop
> Op_no_op
> Op_after_beginfile
> Op_no_op
> Op_after_endfile

=== without optimizing: immediate operands
$ listing --no-optimize 'BEGIN { x = 2 * 3 + 1 }' | sed -n '2,5p'
> Op_push_i 2
> Op_times_i 3
> Op_plus_i 1
> Op_store_var x

=== an END rule alone reads all input
$ listing 'END { }'
> Op_newfile
> Op_no_op
> Op_after_beginfile
> Op_get_record
> Op_no_op
> Op_jmp
> Op_no_op
> Op_after_endfile
> Op_no_op
> Op_rule
> Op_no_op
> Op_atexit
> Op_stop

=== s = s x becomes one Op_assign_concat
$ listing '{ s = s "a" }' | grep Op_assign_concat
> Op_assign_concat s

=== a call in the appended text blocks the fusion, a direct or an indirect one
$ listing 'BEGIN { s = s f(); t = t @g() }' | grep -c Op_assign_concat || :
> 0

=== a && chain jumps to its one final instruction
$ listing 'BEGIN { if (a && b && c) x = 1 }' | sed -n '2,9p'
> Op_push a
> Op_and
> Op_push b
> Op_and
> Op_push c
> Op_and_final
> Op_jmp_false
> Op_store_var x 1

=== names under a namespace; capitalised names stay global
$ listing '@namespace "geo"; BEGIN { area = 1; MAXLEN = 2 }' | grep Op_store_var
> Op_store_var geo::area 1
> Op_store_var MAXLEN 2

=== fused stores: element, field; a hooked variable keeps its assign hook
$ listing '{ a["k"] = 2; $2 = "x"; NR = 5 }' | sed -n '5,18p'
> Op_rule
> Op_push_i 2
> Op_no_op
> Op_push_i "k"
> Op_store_sub a
> Op_push_i "x"
> Op_push_i 2
> Op_store_field
> Op_push_i 5
> Op_var_update
> Op_push_lhs NR
> Op_assign
> Op_var_assign
> Op_pop

=== unary forms: a folded minus, ! on a regexp matches $0, ! on a constant folds
$ listing 'BEGIN { a = -2; b = ! /x/; c = !0; d = !"" }' | sed -n '2,9p'
> Op_store_var a -2
> Op_push_i 0
> Op_field_spec
> Op_nomatch /x/
> Op_store_var b
> Op_store_var c 1
> Op_store_var d 1
> Op_no_op

=== string constants are joined at parse time
$ listing 'BEGIN { s = "a" "b" "c" }' | sed -n 2p
> Op_store_var s "abc"

=== print $0 is print of the record
$ listing 'BEGIN { print $0; print; print > "out" }' | sed -n '2,5p'
> Op_K_print_rec
> Op_K_print_rec
> Op_push_i "out"
> Op_K_print_rec

=== for (k in a) delete a[k] empties the array at once
$ listing 'BEGIN { for (k in a) delete a[k] }' | sed -n '2,5p'
> Op_push_lhs k
> Op_no_op
> Op_push_array a
> Op_K_delete_loop

=== the array loop
$ listing 'BEGIN { for (k in a) print k }' | sed -n '2,8p'
> Op_push_array a
> Op_arrayfor_init
> Op_arrayfor_incr k
> Op_push k
> Op_K_print
> Op_jmp
> Op_arrayfor_final

=== switch: the dispatch, then the bodies
$ listing 'BEGIN { switch (x) { case 1: print "a"; break; case /r/: print "b"; default: print "c" } }' | sed -n '2,16p'
> Op_push x
> Op_push_i 1
> Op_K_case
> Op_push_re /r/
> Op_K_case
> Op_pop
> Op_jmp
> Op_push_i "a"
> Op_K_print
> Op_K_break
> Op_push_i "b"
> Op_K_print
> Op_push_i "c"
> Op_K_print
> Op_no_op

=== a range pattern
$ listing '/a/, /b/' | sed -n '5,12p'
> Op_rule
> Op_line_range
> Op_match_rec /a/
> Op_cond_pair
> Op_match_rec /b/
> Op_cond_pair
> Op_no_op
> Op_jmp_false

=== a function falls off its end returning ""
$ listing 'function f(a, b) { return a + b } BEGIN { print f(1, 2) }' | sed -n '/^-- function/,$p'
> -- function f
> Op_func
> Op_push a
> Op_push b
> Op_plus
> Op_K_return
> Op_push_i ""
> Op_K_return

=== split without a separator uses FS; length alone is length($0)
$ listing 'BEGIN { split(s, p); n = length }' | sed -n '2,10p'
> Op_push s
> Op_push_array p
> Op_push FS
> Op_push_re
> Op_builtin split
> Op_pop
> Op_push_i 0
> Op_field_spec
> Op_builtin length

=== getline forms
$ listing 'BEGIN { "cmd" | getline line; getline < "f"; getline x }' | sed -n '2,11p'
> Op_push_i "cmd"
> Op_push_lhs line
> Op_K_getline_redir
> Op_pop
> Op_push_i "f"
> Op_K_getline_redir
> Op_pop
> Op_push_lhs x
> Op_K_getline
> Op_pop

=== else-if chains share one end when pretty-printing
$ listing -o 'BEGIN { if (a) print 1; else if (b) print 2 }' | sed -n '2,24p'
> Op_exec_count
> Op_K_if
> Op_push a
> Op_jmp_false
> Op_exec_count
> Op_exec_count
> Op_push_i 1
> Op_K_print
> Op_jmp
> Op_exec_count
> Op_K_else
> Op_exec_count
> Op_K_if
> Op_push b
> Op_jmp_false
> Op_exec_count
> Op_exec_count
> Op_push_i 2
> Op_K_print
> Op_jmp
> Op_no_op
> Op_no_op
> Op_no_op

# The lists run: control flow, calls and fused stores give the right values.
vorn 'BEGIN { print (1)(2) }' => 12
vorn 'BEGIN { a[1,2] = 1; print (1,2) in a, (2,1) in a }' => 1 0
vorn 'BEGIN { x = y = 3; print x, y }' => 3 3
vorn 'BEGIN { a["x"]++; print a["x"], !a["y"]++, a["y"] }' => 1 1 1
vorn 'BEGIN { if (1) ; else print "no"; print "yes" }' => yes
vorn 'BEGIN { ; ; print "semi" ;; }' => semi
vorn 'BEGIN { print -1, - 1, 2 - -1, - -2 }' => -1 -1 3 2
vorn 'BEGIN { i = 1; print i++ + ++i }' => 4
vorn 'BEGIN { print 1 ? 2 ? "a" : "b" : "c", 0 ? "x" : 1 ? "y" : "z" }' => a y
vorn 'BEGIN { x = 5; x ^= 2; x -= 1; x /= 2; x %= 7; x *= 3; print x }' => 15
vorn 'BEGIN { print 2^3^2, -2^2, 2**3 }' => 512 -4 8
vorn 'BEGIN { n = 0; while (n < 10) { n++; if (n == 3) continue; if (n > 5) break }; print n }' => 6
vorn 'BEGIN { for (;;) { k++; if (k > 3) break }; print k }' => 4
vorn 'BEGIN { for (i = 0; i < 3; i++) { if (i == 1) continue; s = s i }; print s }' => 02
vorn 'BEGIN { do { n++; if (n == 2) continue } while (n < 3); print n }' => 3
vorn 'BEGIN { a[1]; a[2]; delete a[1]; for (k in a) print "k", k }' => k 2
vorn 'BEGIN { a[1]; a[2]; for (k in a) delete a[k]; for (k in a) print "left", k; print "done" }' => done
vorn 'func g() { return "func" } BEGIN { print g() }' => func
vorn 'function f(n) { return n <= 1 ? 1 : n * f(n - 1) } BEGIN { print f(10) }' => 3628800
vorn 'function f(x) { } BEGIN { v = f(1); print "[" v "]" }' => []
vorn 'BEGIN { switch ("b") { case /a/: print 1; break; case "b": print 2; break } }' => 2
vorn 'BEGIN { switch (3) { case -3: print "neg"; break; case +3: print "pos" } }' => pos
vorn 'BEGIN { switch (7) { case 1: print 1; default: printf "d" ; case 2: print 2 } }' => d2
vorn 'BEGIN { for (i = 0; i < 3; i++) switch (i) { case 1: continue; default: s = s i } print s }' => 02
vorn 'BEGIN { f = "g2"; print @f() } function g2() { return "ind" }' => ind
vorn 'BEGIN { f = "sprintf"; print @f("%s%s%s", "a", "b", "c") }' => abc
vorn 'BEGIN { x = "A"; x = x "B" "C"; y = "Q"; y = y; print x, y }' => ABC Q
vorn 'function f() { s = "Z"; return "f" } BEGIN { s = "a"; s = s f(); print s }' => af
vorn 'function f() { s = "Z"; return "g" } BEGIN { s = "a"; h = "f"; s = s @h(); print s }' => ag
vorn 'BEGIN { print 1 " " 2, 1 + 2 " " 3, 1 " " -1 }' => 1 2 3 3 1-1
vorn 'BEGIN { print 10 % 3, -7 % 3, 7 / 2, 2 * 3 + 1 }' => 1 -1 3.5 7
vorn 'BEGIN { a = "x"; b = a++; print a, b }' => 1 0
vorn 'BEGIN { print !0, !1, !"", !"a", !x }' => 1 0 1 0 1
vorn 'BEGIN { print 1 < 2 && 2 < 3, (1 > 2 || 0), 1 && 0 || 1 }' => 1 0 1
vorn 'BEGIN { a[1] = 1; a[2] = 2; n = 0; for (k in a) n += a[k]; print n }' => 3

=== exit in BEGIN still runs END; exit in END stops there
$ vorn 'BEGIN { print 1; exit } END { print "end" }; END { exit; print "no" }'
> 1
> end

=== exit in BEGIN runs END with the status
$ vorn 'BEGIN { exit 3 } END { print "end" }'
> end
? 3

=== print with a redirection: the target first, below the items
$ listing 'BEGIN { print "a", "b" > "out"; printf "%s", "c" | "cat" }' | sed -n '2,9p'
> Op_push_i "out"
> Op_push_i "a"
> Op_push_i "b"
> Op_K_print
> Op_push_i "cat"
> Op_push_i "%s"
> Op_push_i "c"
> Op_K_printf

# Counts above 1 size the argument array (also through an indirect call).
vorn 'BEGIN { a[1,2,3] = 1; for (k in a) { split(k, p, SUBSEP); print p[1], p[2], p[3] } }' => 1 2 3
vorn 'BEGIN { a[1,2,3,4,5,6,7,8] = 1; delete a[1,2,3,4,5,6,7,8]; for (k in a) n++; print n + 0, ((1,2) in a) }' => 0 0
vorn 'BEGIN { f = "sprintf"; print @f("%s%s%s%s%s%s", "a", "b", "c", "d", "e", "f") }' => abcdef
vorn 'BEGIN { s = "a" x "b" x "c" x "d" x "e" x "f"; print s }' => abcdef

# a chain of 200,000 operators compiles in linear time
vorn 'BEGIN { printf "BEGIN { x = a0"; for (i = 1; i < 200000; i++) printf " || a%d && b", i; print "; print x, y = 1 && 2 && z }" }' > p.awk && vorn -f p.awk => 0 0

# Source lines: every instruction carries the line of its statement (0 for a
# plain jump), never the line of the token the parser read after it.
=== lines: a loop's condition jump and the body's pop stay on their lines
$ listing --lines -f loop.awk | sed -n '2,15p'
file loop.awk
| BEGIN {
|   for (i = 1; i <= 5; i++) {
|     s += i
|   }
|   print s
| }
> 2	Op_store_var i 1
> 2	Op_push i
> 2	Op_push_i 5
> 2	Op_leq
> 2	Op_jmp_false
> 3	Op_push i
> 3	Op_push_lhs s
> 3	Op_assign_plus
> 3	Op_pop
> 2	Op_push_lhs i
> 2	Op_postincrement
> 2	Op_pop
> 0	Op_jmp
> 0	Op_no_op

=== lines: while, if/else, do-while, ?:, an assign hook, exit without a value
$ listing --lines -f ctl.awk | sed -n '2,43p'
file ctl.awk
| BEGIN {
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
|   x = i ? 1 : 2
|   NR = f()
|   exit
| }
> 2	Op_push i
> 2	Op_push_i 3
> 2	Op_less
> 2	Op_jmp_false
> 3	Op_push_lhs i
> 3	Op_postincrement
> 3	Op_pop
> 0	Op_jmp
> 0	Op_no_op
> 5	Op_push i
> 5	Op_push_i 2
> 5	Op_greater
> 5	Op_jmp_false
> 6	Op_push_i "big"
> 6	Op_K_print
> 0	Op_jmp
> 8	Op_push_i "small"
> 8	Op_K_print
> 0	Op_no_op
> 10	Op_push_lhs i
> 10	Op_postdecrement
> 10	Op_pop
> 11	Op_push i
> 11	Op_push_i 0
> 11	Op_greater
> 11	Op_jmp_true
> 0	Op_no_op
> 12	Op_push i
> 12	Op_jmp_false
> 12	Op_push_i 1
> 0	Op_jmp
> 12	Op_push_i 2
> 0	Op_no_op
> 12	Op_store_var x
> 13	Op_func_call f
> 13	Op_var_update
> 13	Op_push_lhs NR
> 13	Op_assign
> 13	Op_var_assign
> 13	Op_pop
> 14	Op_push_i ""
> 14	Op_K_exit
