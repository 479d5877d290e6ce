# The grammar: syntax errors and their report, precedence, the parse-time
# checks of rules, functions, statements and built-in calls.

=== a syntax error shows the line and a caret under the token
$ vorn 'BEGIN { x = = 1 }'
2> vorn: cmd. line:1: BEGIN { x = = 1 }
2> vorn: cmd. line:1:             ^ syntax error
? 1

=== a program cut off inside a rule
$ vorn -e 'BEGIN {'
2> vorn: cmd. line:1: (END OF FILE)
2> vorn: cmd. line:1: source files / command-line arguments must contain complete functions or rules
? 1

=== relational operators do not chain
$ vorn 'BEGIN { x = 1 < 2 < 3 }'
2> vorn: cmd. line:1: BEGIN { x = 1 < 2 < 3 }
2> vorn: cmd. line:1:                   ^ syntax error
? 1

=== an unexpected newline is named as such
$ vorn 'BEGIN { x = (1'
2> vorn: cmd. line:2: BEGIN { x = (1
2> vorn: cmd. line:2:               ^ unexpected newline or end of string
? 1

=== the error in an included file follows the include chain
$ printf '@include "inc.awk"\n' > main.awk; printf 'BEGIN { x = = 1 }\n' > inc.awk; vorn -f main.awk
2> vorn: In file included from main.awk:1:
2> vorn: inc.awk:1: BEGIN { x = = 1 }
2> vorn: inc.awk:1:             ^ syntax error
? 1

=== one bad rule among good ones: the rest still parses, the run does not start
$ vorn 'BEGIN { x = 1 } BEGIN { y = = 2 } BEGIN { print "ran" } BEGIN { z = = 3 }'
2> vorn: cmd. line:1: BEGIN { x = 1 } BEGIN { y = = 2 } BEGIN { print "ran" } BEGIN { z = = 3 }
2> vorn: cmd. line:1:                             ^ syntax error
2> vorn: cmd. line:1: BEGIN { x = 1 } BEGIN { y = = 2 } BEGIN { print "ran" } BEGIN { z = = 3 }
2> vorn: cmd. line:1:                                                                     ^ syntax error
? 1

=== an error on the last line of a long program has that line's number
$ awk_lines() { i=0; while [ $i -lt 39999 ]; do echo 'x = 1'; i=$((i+1)); done; }; { echo 'BEGIN {'; awk_lines; echo 'y = = 2 }'; } > long.awk; vorn -f long.awk 2>&1 | head -1
> vorn: long.awk:40001: y = = 2 }

=== precedence: the forms that parse
$ listing 'BEGIN { x = (1 < 2) < 3; y = -2^2; z = a b + c; if (/=/) w = x ~ y in z }' | sed -n '2,23p'
> Op_push_i 1
> Op_push_i 2
> Op_less
> Op_parens
> Op_push_i 3
> Op_less
> Op_store_var x
> Op_store_var y -4
> Op_push a
> Op_push b
> Op_push c
> Op_plus
> Op_concat
> Op_store_var z
> Op_match_rec /=/
> Op_jmp_false
> Op_push x
> Op_push y
> Op_match
> Op_push_array z
> Op_in_array
> Op_store_var w

=== precedence: unary minus binds looser than ^ but tighter than *, ! tighter than concatenation
$ listing --no-optimize 'BEGIN { p = -a * b; q = !x y; r = - 2 ^ 2 }' | sed -n '2,14p'
> Op_push a
> Op_unary_minus
> Op_push b
> Op_times
> Op_store_var p
> Op_push x
> Op_not
> Op_push y
> Op_concat
> Op_store_var q
> Op_push_i 2
> Op_exp_i 2
> Op_unary_minus

=== && binds looser than a comparison
$ listing 'BEGIN { t = a < b && c }' | sed -n '2,8p'
> Op_push a
> Op_push b
> Op_less
> Op_and
> Op_push c
> Op_and_final
> Op_store_var t

=== x /= 2 divides, while /=/ alone is a regexp
$ listing 'BEGIN { x /= 2; if (/=x/) y = 1 }' | sed -n '2,7p'
> Op_push_i 2
> Op_push_lhs x
> Op_assign_quotient
> Op_pop
> Op_match_rec /=x/
> Op_jmp_false

=== compatibility modes make extension words ordinary names
$ listing --traditional 'BEGIN { switch = 1; gensub = 2 }' | sed -n '2,3p'
> Op_store_var switch 1
> Op_store_var gensub 2

=== outside them switch is a keyword
$ vorn 'BEGIN { switch = 1 }'
2> vorn: cmd. line:1: BEGIN { switch = 1 }
2> vorn: cmd. line:1:                ^ syntax error
? 1

=== @include is refused in POSIX mode
$ vorn --posix "$(printf '@include "x"\nBEGIN { }')"
2> vorn: cmd. line:1: error: @include is a vorn extension
? 1

=== rules without an action
$ vorn 'BEGIN'; echo "status $?"; vorn ';'; echo "status $?"
> status 1
> status 1
2> vorn: cmd. line:1: BEGIN blocks must have an action part
2> vorn: cmd. line:1: each rule must have a pattern or an action part

=== return outside a function
$ vorn 'BEGIN { return }'
2> vorn: cmd. line:1: BEGIN { return }
2> vorn: cmd. line:1:         ^ `return' used outside function context
? 1

=== next and nextfile where they are not allowed
$ vorn 'BEGIN { next }'; vorn 'END { nextfile }'; vorn 'BEGINFILE { next }'
2> vorn: cmd. line:1: error: `next' used in BEGIN action
2> vorn: cmd. line:1: error: `nextfile' used in END action
2> vorn: cmd. line:1: error: `next' used in BEGINFILE action
? 1

=== plain getline inside BEGINFILE and ENDFILE
$ vorn 'BEGINFILE { getline }'; vorn 'ENDFILE { getline x }'
2> vorn: cmd. line:1: error: non-redirected `getline' invalid inside `BEGINFILE' rule
2> vorn: cmd. line:1: error: non-redirected `getline' invalid inside `ENDFILE' rule
? 1

=== duplicate case values are compared as strings
$ vorn 'BEGIN { switch (x) { case 1: break; case "1": break } }'
2> vorn: cmd. line:1: error: duplicate case values in switch body: 1
? 1

=== two default labels
$ vorn 'BEGIN { switch (x) { default: break; default: break } }'
2> vorn: cmd. line:1: error: duplicate `default' detected in switch body
? 1

=== function parameter checks
$ vorn 'function f(a, a) { return a }'; vorn 'function g(g) { }'; vorn 'function h(NR) { }'
2> vorn: cmd. line:1: error: function `f': parameter #2, `a', duplicates parameter #1
2> vorn: cmd. line:1: error: function `g': can't use function name as parameter name
2> vorn: cmd. line:1: error: function `h': can't use special variable `NR' as a function parameter
? 1

=== a function defined twice, a built-in redefined
$ vorn 'function f() { } function f() { }'; vorn 'function length() { }'
2> vorn: cmd. line:1: error: function name `f' previously defined
2> vorn: cmd. line:1: function length() { }
2> vorn: cmd. line:1:          ^ `length' is a built-in function, it cannot be redefined
? 1

=== a built-in with the wrong number of arguments
$ vorn 'BEGIN { print substr("abc") }'
2> vorn: cmd. line:1: BEGIN { print substr("abc") }
2> vorn: cmd. line:1:                           ^ 1 is invalid as number of arguments for substr
? 1

=== constant division by zero is found at parse time
$ vorn 'BEGIN { x = 1 / 0 }'; vorn 'BEGIN { x = 1 % 0 }'
2> vorn: cmd. line:1: error: division by zero attempted
2> vorn: cmd. line:1: error: division by zero attempted in `%'
? 1

=== without optimizing the division is left to run time
$ listing --no-optimize 'BEGIN { x = 1 / 0 }' | sed -n '2,4p'
> Op_push_i 1
> Op_quotient_i 0
> Op_store_var x

=== assignment targets
$ vorn 'BEGIN { $1++ = 3 }'
2> vorn: cmd. line:1: BEGIN { $1++ = 3 }
2> vorn: cmd. line:1:                  ^ cannot assign a value to the result of a field post-increment expression
? 1

=== the third argument of sub must be changeable
$ vorn --no-optimize 'BEGIN { sub(/a/, "b", 1 + 2) }'
2> vorn: cmd. line:1: BEGIN { sub(/a/, "b", 1 + 2) }
2> vorn: cmd. line:1:                            ^ sub third parameter is not a changeable object
? 1

=== index refuses a regexp constant
$ vorn 'BEGIN { index("a", /b/) }'
2> vorn: cmd. line:1: fatal: index: regexp constant as second argument is not allowed
? 2

=== lint: functions called but never defined come in bucket order
$ listing --lint 'BEGIN { if (0) { g(); f() } }' 2>&1 >/dev/null | grep -o "function \`[fg]' called but never defined"
> function `f' called but never defined
> function `g' called but never defined

=== lint: a function only called indirectly
$ listing --lint 'function f() { } BEGIN { fn = "f"; if (0) @fn(g()) }' 2>&1 >/dev/null | grep "never"
> listing: cmd. line:1: warning: function `f' defined but never called directly
> listing: cmd. line:1: warning: function `g' called but never defined

=== parse-time lint of expressions
$ listing --lint 'BEGIN { x + 1; x = /a/; if (y == /b/) z = 1; if (/c/ ~ z) z = 2; f(/x/) } function f(a) { }' 2>&1 >/dev/null
> listing: cmd. line:1: warning: statement may have no effect
> listing: cmd. line:1: warning: regular expression on right of assignment
> listing: cmd. line:1: warning: regular expression on right of comparison
> listing: cmd. line:1: warning: regular expression on left of `~' or `!~' operator
> listing: cmd. line:1: warning: regexp constant for parameter #1 yields boolean value

=== parse-time lint of statements and calls, each once
$ listing --lint 'BEGIN { print; print; delete(a); sub(/a/, "b", "c"); match("a", /a/, m); close("x", "to"); n = length; n = length; @f() } END { getline }' 2>&1 >/dev/null
> listing: cmd. line:1: warning: plain `print' in BEGIN or END rule should probably be `print ""'
> listing: cmd. line:1: warning: `delete(array)' is a non-portable tawk extension
> listing: cmd. line:1: warning: sub: string literal as last arg of substitute has no effect
> listing: cmd. line:1: warning: match: third argument is a vorn extension
> listing: cmd. line:1: warning: close: second argument is a vorn extension
> listing: cmd. line:1: warning: call of `length' without parentheses is not portable
> listing: cmd. line:1: warning: indirect function calls are a vorn extension
> listing: cmd. line:1: warning: non-redirected `getline' undefined inside END action

=== regexp constants that look like comments
$ listing --lint 'BEGIN { if (0) print //; if (0) print /*x*/ }' 2>&1 >/dev/null
> listing: cmd. line:1: warning: regexp constant `//' looks like a C++ comment, but is not
> listing: cmd. line:1: warning: regexp constant `/*x*/' looks like a C comment, but is not

=== old-awk lint
$ listing --lint-old 'BEGIN { } BEGIN { } END { } END { } BEGIN { if (1 in a) x = 1 }' 2>&1 >/dev/null
> listing: cmd. line:1: warning: old awk does not support multiple `BEGIN' or `END' rules
> listing: cmd. line:1: warning: old awk does not support multiple `BEGIN' or `END' rules
> listing: cmd. line:1: warning: old awk does not support the keyword `in' except after `for'

=== traditional mode refuses extensions of calls and delete
$ listing --traditional 'BEGIN { @f(); delete(a); match("a", /a/, m) }' 2>&1 >/dev/null
> listing: cmd. line:1: BEGIN { @f(); delete(a); match("a", /a/, m) }
> listing: cmd. line:1:            ^ indirect function calls are a vorn extension
> listing: cmd. line:1: error: `delete(array)' is a non-portable tawk extension
> listing: cmd. line:1: BEGIN { @f(); delete(a); match("a", /a/, m) }
> listing: cmd. line:1:                                           ^ match: third argument is a vorn extension
? 1

=== includes and libraries that cannot be found end the parse
$ vorn '@include "nonexist.awk"'; vorn '@load "nolib"'
2> vorn: cmd. line:1: error: can't open source file `nonexist.awk' for reading (No such file or directory)
2> vorn: cmd. line:1: error: can't open shared library `nolib' for reading (No such file or directory)
? 1

=== an included file's rules and functions arrive in order
$ printf 'function f() { return "lib" }\nBEGIN { print "first" }\n' > lib.awk
$ printf '@include "lib.awk"\nBEGIN { print f() }\n' > m.awk
$ listing -f m.awk | sed -n '1,8p'
> Op_rule
> Op_push_i "first"
> Op_K_print
> Op_rule
> Op_func_call f
> Op_K_print
> Op_no_op
> Op_atexit

=== a file that includes itself is read once
$ printf '@include "self.awk"\nBEGIN { print "ok" }\n' > self.awk; vorn -i self.awk 'BEGIN { }'
> ok

=== a function from an included file
$ printf '@include "lib.awk"\nBEGIN { print f() }\n' > m.awk; printf 'function f() { return "lib" }\n' > lib.awk; vorn -f m.awk
> lib

=== without optimizing, a division by zero fails at run time
$ vorn --no-optimize 'BEGIN { x = 1 / 0 }'
2> vorn: cmd. line:1: fatal: division by zero attempted
? 2

=== getline into a field post-increment is refused, not a crash
$ vorn 'BEGIN { getline $x++ }'
2> vorn: cmd. line:1: BEGIN { getline $x++ }
2> vorn: cmd. line:1:                      ^ cannot assign a value to the result of a field post-increment expression
? 1

=== lint: never-defined functions in bucket order, from vorn itself
$ vorn --lint 'BEGIN { if (0) { g(); f() } }' 2>&1 | grep -o "function \`[fg]' called but never defined"
> function `f' called but never defined
> function `g' called but never defined

=== the parameters of a function whose body did not parse survive the next function
$ vorn --posix 'function c(i1, v1, i2, v2) for(k in a){ } function f(a) { } BEGIN { x = "a"; y = "b"; z = "c"; w = "d" }'
2> vorn: cmd. line:1: function c(i1, v1, i2, v2) for(k in a){ } function f(a) { } BEGIN { x = "a"; y = "b"; z = "c"; w = "d" }
2> vorn: cmd. line:1:                            ^ syntax error
? 1
