# Values: which texts are numbers, number formats, escapes, comparison,
# truth and the diagnostics' format.

=== input texts that are numbers
$ printf ' 12 \n12abc\n0x1A\n+inf\ninf\n-NaN\n7\n' | vorn '{ x = ($0 == $0 + 0); print $0 + 0, x }'
> 12 1
> 12 0
> 0 0
> +inf 1
> 0 0
> -nan 1
> 7 1

=== non-decimal data with -n
$ printf '0x1A\n017\n019\n' | vorn -n '{ print $0 + 0, ($0 == $0 + 0) }'
> 26 1
> 15 1
> 19 1

=== CONVFMT and integral values
$ vorn 'BEGIN { CONVFMT = "%.2f"; a = 3.14159 ""; b = 17 ""; c = 1e30 ""; print a, b, c; print 0.1 + 0.2, 2^31 }'
> 3.14 17 1000000000000000019884624838656
> 0.3 2147483648

=== OFMT for print, CONVFMT for concatenation
$ vorn 'BEGIN { OFMT = "%.2f"; x = 3.14159; print x, x ""; print 2147483647, -2147483648, 2147483646 }'
> 3.14 3.14159
> 2147483647 -2147483648 2147483646

=== escapes with their warning once per character
$ vorn 'BEGIN { s = "\101\1012\x414\q\q"; print s, length(s) }'
> AA2A4qq 7
2> vorn: cmd. line:1: warning: escape sequence `\q' treated as plain `q'

=== no hex escapes under --posix
$ vorn --posix 'BEGIN { print "\x41" }'
> x41

=== \x without hex digits
$ vorn 'BEGIN { print length("\x") }'
> 1
2> vorn: cmd. line:1: warning: no hex digits in `\x' escape sequence

=== infinities print with their sign
$ vorn 'BEGIN { x = -log(0); print x, -x, (x > 1e308) }'
> +inf -inf 1

=== NaN as an array index
$ vorn 'BEGIN { a[log(-1)] = 1; for (k in a) print k }' 2>/dev/null
> -nan

=== a warning shows the file, line and input position
$ vorn -f prog.awk data
file data
| x
| y
file prog.awk
| BEGIN { }
| { if (FNR == 2) v = log(-1) }
2> vorn: prog.awk:2: (FILENAME=data FNR=2) warning: log: received negative argument -1

=== output is flushed before a message
$ vorn 'BEGIN { printf "before "; x = log(-1); print "after" }' 2>&1
> before vorn: cmd. line:1: warning: log: received negative argument -1
> after

=== VORN_MSG_SRC adds the internal position
$ VORN_MSG_SRC=1 vorn 'BEGIN { x = log(-1) }' 2>&1 | grep -c '^vorn: [^ ]*:[0-9]*:cmd\. line:1: warning: '
> 1

=== a fatal error ends with status 2
$ echo 5 | vorn '{ x = 0; print $1 / x }'; echo $?
> 2
2> vorn: cmd. line:1: (FILENAME=- FNR=1) fatal: division by zero attempted

=== --lint=fatal makes lint messages fatal
$ vorn --lint=fatal 'BEGIN { a["x"] = 1; delete a["y"]; print "after" }'; echo $?
> 2
2> vorn: cmd. line:1: fatal: delete: index `y' not in array `a'

=== --lint warns and goes on
$ vorn --lint 'BEGIN { a["x"] = 1; delete a["y"]; print "after" }'; echo $?
> after
> 0
2> vorn: cmd. line:1: warning: delete: index `y' not in array `a'

=== fields compare as numbers, constants as strings
$ printf '10 9\n' | vorn '{ print ($1 < $2), ("10" < "9"), ("" < "a"), ("" == "") }'
> 0 1 1 1

=== IGNORECASE folds string comparison
$ vorn 'BEGIN { IGNORECASE = 1; print ("abc" == "ABC"); IGNORECASE = 0; print ("abc" == "ABC") }'
> 1
> 0

=== truth of values
$ printf '0\n 0 \n0.0\nx\n\n' | vorn '{ print ($0 ? "T" : "F") } END { print (log(-1) ? "T" : "F"), ("0" ? "T" : "F"), (0 ? "T" : "F") }' 2>/dev/null
> F
> F
> F
> T
> F
> T T F

=== powers
$ vorn 'BEGIN { print 2 ^ 10, 2 ^ -1, 0 ^ 0, 2 ^ 0.5 }'
> 1024 0.5 1 1.41421

=== a number assigned to CONVFMT keeps its format text when its own text is remade
$ vorn 'BEGIN { CONVFMT = 0.5; x = CONVFMT ""; y = 3.25 ""; CONVFMT = "%.2f"; print x, y, 3.25 "" }'
> 0.5 0.5 3.25
