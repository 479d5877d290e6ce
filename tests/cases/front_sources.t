# Program sources, the lexer's messages and the parse diagnostics that
# show the offending line.

=== syntax error shows the line and a caret
$ vorn 'BEGIN { x = = 1 }'
2> vorn: cmd. line:1: BEGIN { x = = 1 }
2> vorn: cmd. line:1:             ^ syntax error
? 1

=== grouping, unary minus, concatenation and in parse
$ vorn 'BEGIN { x = (1 < 2) < 3; y = -2^2; z = a b + c; if (0) if (/=/) w = x ~ y in z; print y }'
> -4

=== a control character in the source is fatal
$ printf 'BEGIN { \001 }\n' > p.awk; vorn -f p.awk
2> vorn: p.awk:1: fatal: PEBKAC error: invalid character '\001' in source code
? 2

=== carriage returns and form feeds between tokens are white space
$ printf 'BEGIN { x = 1 \r}\n' > p.awk; vorn -f p.awk
$ printf '\fBEGIN {\fx = 2\f}\n\f\nBEGIN { print x &&\f\n 1, "a\fb" ~ /\f/ }\n' > q.awk; vorn -f q.awk
> 1 1

=== an error in an included file names the includer
file main.awk
| @include "inc.awk"
file inc.awk
| BEGIN { x = = 1 }
$ vorn -f main.awk
2> vorn: In file included from main.awk:1:
2> vorn: inc.awk:1: BEGIN { x = = 1 }
2> vorn: inc.awk:1:             ^ syntax error
? 1

=== the same file as program file and include file
$ printf 'BEGIN { }\n' > a.awk; vorn -f a.awk -i a.awk
2> vorn: fatal: can't include `a.awk' and use it as a program file
? 2

=== a file that includes itself is read once
file self.awk
| @include "self.awk"
| BEGIN { print "ok" }
$ vorn -i self.awk 'BEGIN { }'
> ok

=== a file that includes itself, under lint
file self.awk
| @include "self.awk"
| BEGIN { print "ok" }
$ vorn --lint -i self.awk 'BEGIN { }' 2>&1 | grep -F 'already included'
> vorn: self.awk:1: warning: already included source file `self.awk'

=== a program file that includes itself
file self.awk
| @include "self.awk"
| BEGIN { print "ok" }
$ vorn -f self.awk 2>&1 | sed 's/^vorn: self.awk:[0-9]*: //'
> fatal: can't include `self.awk' and use it as a program file

=== an include file defines a function
file m.awk
| @include "lib.awk"
| BEGIN { print f() }
file lib.awk
| function f() { return "lib" }
$ vorn -f m.awk
> lib

=== a program file named twice is read twice
file a.awk
| BEGIN { print "a" }
$ vorn -f a.awk -f a.awk
> a
> a

=== sources are read in command-line order
file b.awk
| BEGIN { printf "b" }
$ vorn -e 'BEGIN { printf "a" }' -f b.awk -e 'BEGIN { print "c" }'
> abc

=== refused words are names in traditional mode
$ vorn --traditional 'BEGIN { switch = 1; gensub = 2; BEGINFILE = 3; and = 4 }'

=== func is a name in POSIX mode
$ vorn --posix 'BEGIN { func = 1 }'

=== switch is a keyword by default
$ vorn 'BEGIN { switch = 1 }' 2>/dev/null
? 1

=== once-only lint remarks
$ vorn --lint 'BEGIN { x = and(1, 2) + and(3, 4) + 0x1A }' 2>&1 | grep -c -e "\`and' is a vorn extension" -e "\`0x1A' treated as hexadecimal"
> 2

=== a name with two namespace separators
$ vorn 'BEGIN { a::b::c = 1 }'
2> vorn: cmd. line:1: error: identifier `a::b::c': namespace separator can only appear once in a qualified name
? 1

=== CRLF line ends and a continuation
$ printf 'BEGIN {\r\n x = 1 + \\\r\n 2\r\n}\r\n' > crlf.awk; vorn -f crlf.awk && AWKREADFUNC=1 vorn -f crlf.awk

=== AWKREADFUNC reads the same program
file p.awk
| BEGIN { s = "a long line that does not fit into one small read at all"
|   print s }
$ AWKREADFUNC=1 vorn -f p.awk
> a long line that does not fit into one small read at all

=== @include in POSIX mode
$ printf '@include "x"\nBEGIN { }\n' > p.awk; vorn --posix -f p.awk 2>&1 | grep -c '@include is a vorn extension'; vorn --posix -f p.awk 2>/dev/null; echo $?
> 1
> 1

=== the last line of a long program keeps its number
$ yes 'BEGIN { x = 1 }' | head -n 39999 > big.awk; echo 'BEGIN { x = = 1 }' >> big.awk; vorn -f big.awk 2>&1 | head -n 1
> vorn: big.awk:40000: BEGIN { x = = 1 }

=== a program file without a final newline
$ printf 'BEGIN { print "x" }' > p.awk; vorn -f p.awk; vorn --lint -f p.awk 2>&1 | grep -c 'source file does not end in newline'
> x
> 1

=== empty program text under lint
$ vorn --lint '' 2>&1 | grep -c 'empty program text on command line'
> 1

=== a missing program file
$ vorn -f nosuch.awk
2> vorn: fatal: can't open source file `nosuch.awk' for reading (No such file or directory)
? 2

=== lexer errors
$ vorn 'BEGIN { x = "abc }'
2> vorn: cmd. line:1: BEGIN { x = "abc }
2> vorn: cmd. line:1:             ^ unterminated string
2> vorn: cmd. line:1: BEGIN { x = "abc }
2> vorn: cmd. line:1:             ^ syntax error
? 1

=== an invalid character
$ vorn 'BEGIN { x = 1 ` 2 }'
2> vorn: cmd. line:1: BEGIN { x = 1 ` 2 }
2> vorn: cmd. line:1:               ^ invalid char '`' in expression
2> vorn: cmd. line:1: BEGIN { x = 1 ` 2 }
2> vorn: cmd. line:1:               ^ syntax error
? 1

=== a backslash that does not end the line
$ vorn 'BEGIN { x = 1 \ 2 }' 2>&1 | grep -c 'backslash not last character on line'
> 1

=== a regexp cut off by the end of the line
$ printf 'BEGIN { if (0) x = /abc\n}\n' > p.awk; vorn -f p.awk 2>&1 | grep -c 'unterminated regexp$'
> 1

=== break outside a loop
$ vorn 'BEGIN { break }' 2>&1 | grep -F 'not allowed'
> vorn: cmd. line:1: error: `break' is not allowed outside a loop or switch
> vorn: cmd. line:1: error: `break' is not allowed outside a loop or switch

=== continue outside a loop
$ vorn 'BEGIN { switch (1) { default: continue } }' 2>&1 | grep -F 'not allowed'
> vorn: cmd. line:1: error: `continue' is not allowed outside a loop
> vorn: cmd. line:1: error: `continue' is not allowed outside a loop

=== keywords in qualified names
$ vorn 'BEGIN { if::x = 1 }' 2>&1 | grep -F 'reserved'; vorn 'BEGIN { geo::while = 1 }' 2>&1 | grep -F 'reserved'
> vorn: cmd. line:1: error: using reserved identifier `if' as a namespace is not allowed
> vorn: cmd. line:1: error: using reserved identifier `while' as second component of a qualified name is not allowed

=== qualified names in POSIX mode
$ vorn --posix 'BEGIN { a::b = 1 }'
2> vorn: cmd. line:1: BEGIN { a::b = 1 }
2> vorn: cmd. line:1:          ^ syntax error
? 1

=== awk::gensub is the built-in, geo::gensub a user function
$ vorn 'function geo::gensub(a) { return "mine" } BEGIN { print awk::gensub("a", "b", "g", "xa"), geo::gensub(1) }'
> xb mine

=== a namespace qualifies plain globals
$ printf '@namespace "geo"\nBEGIN { area = 5; NR = 0; print geo::area, awk::NR }\n' > p.awk; vorn -f p.awk
> 5 0

=== a first use written awk::name is the plain global, wherever it is installed
$ vorn 'BEGIN { awk::y = 7; print "[" y "]" }'
$ vorn 'BEGIN { awk::y = 7; print "[" awk::y "]"; for (k in SYMTAB) if (k ~ /y$/) print k }'
$ vorn 'function awk::f(x) { return x + 1 } BEGIN { awk::a[1] = 2; print f(1), awk::f(2), a[1], ("f" in FUNCTAB) }'
$ vorn -v awk::z=3 'BEGIN { print z, awk::z }'
$ vorn 'BEGIN { y = 1; SYMTAB["awk::y"] = 5; SYMTAB["awk::y"]++; print y, SYMTAB["awk::y"]; for (k in SYMTAB) if (k ~ /::/) print k }'
> [7]
> [7]
> y
> 2 3 2 1
> 3 3
> 6 6

=== a namespace lasts to the end of its file
file a.awk
| @namespace "geo"
| BEGIN { x = 1 }
file b.awk
| BEGIN { print x + 0, geo::x }
$ vorn -f a.awk -f b.awk
> 0 1

=== numbers
$ vorn 'BEGIN { print 12x, 0x1A, 011, 1e3, .5, 1e+x }'
> 12 26 9 1000 0.5 10

=== numbers in traditional mode
$ vorn --traditional 'BEGIN { print 011, 0x1A }'
> 11 0

=== double subscripts in traditional mode
$ vorn --traditional 'BEGIN { a[1][2] = 3 }'
2> vorn: cmd. line:1: fatal: multidimensional arrays are a vorn extension
? 2

=== a regexp with a slash in brackets and a lone close bracket
$ vorn 'BEGIN { s = "a/b]"; print (s ~ /a[/]b]/) }'
> 1

=== a comparison in parentheses inside print
$ vorn 'BEGIN { print (1 > 2), (2 > 1) }'
> 0 1

=== string escapes and continuation
file p.awk
| BEGIN { print "a\tb\"c\
| d" }
$ vorn -f p.awk
> a	b"cd

=== ** and **=
$ vorn 'BEGIN { x = 2; x **= 3; print x, 2 ** 3 ** 2 }'
> 8 512

=== comments and continuations
file p.awk
| BEGIN {   # a comment
|     x = 1 + \
|         2 # another
|     print x
| }
$ vorn -f p.awk
> 3

vorn 'BEGIN { x = (1 < 2) < 3; y = -2^2; z = a b + c; if (/=/) w = x ~ y in z }' =>
