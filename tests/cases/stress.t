# Stress: big records, many fields and keys, deep nesting, NUL bytes,
# failing and closing readers and writers, few descriptors. Each guards
# against a regression and stays small enough for every run of the suite.

=== a 50 MB line
$ vorn 'BEGIN { s = sprintf("%50000000s", ""); print s "x" }' | vorn '{ print length($0), substr($0, 50000001) }'
> 50000001 x

=== a record of a million fields: NF and a rebuild
$ vorn 'BEGIN { for (i = 0; i < 1000000; i++) printf "x%d ", i; print "" }' >rec
$ vorn '{ print NF, $NF, $1000000; $1 = $1; print length($0), NF; NF = 3; print }' rec
> 1000000 x999999 x999999
> 7888889 1000000
> x0 x1 x2

=== a million distinct keys
$ vorn 'BEGIN { for (i = 0; i < 1000000; i++) a["k" i] = i; n = 0; for (k in a) { n++; s += a[k] } print n, length(a), s; delete a; print length(a) }'
> 1000000 1000000 499999500000
> 0

=== a hundred thousand nested parentheses or braces
$ vorn 'BEGIN { for (i = 0; i < 100000; i++) { o = o "("; c = c ")" } print "BEGIN { x = " o "1" c " }" >"p.awk"; gsub(/\(/, "{", o); gsub(/\)/, "}", c); print "BEGIN " o c >"b.awk" }'
$ vorn -f p.awk 2>&1 | tail -1 | tr -s ' ('; echo "status $?"
$ vorn -f b.awk 2>/dev/null; echo "status $?"
> vorn: p.awk:1: ^ memory exhausted
> status 0
> status 1

=== a hundred-thousand-term && chain
$ vorn 'BEGIN { s = "BEGIN { x = 1"; for (i = 0; i < 100000; i++) s = s " && " (i + 1); print s "; print x, !x }" }' >a.awk
$ vorn -f a.awk
> 1 0

=== NUL bytes in input, in RS, in FS and in strings
$ printf 'a\0b c\nd\0e\n' | vorn '{ print length($0), NF }'
$ printf 'a\0b\0c' | vorn -v 'RS=\0' '{ printf "%s|", $0 } END { print NR }'
$ printf 'a\0b\0c\n' | vorn -F '\0' '{ print NF, $2 }'
$ vorn 'BEGIN { s = "x\0y"; print length(s), index(s, "y"); n = split(s, p, "\0"); print n, p[2]; print (s ~ /x.y/) }'
> 5 2
> 3 1
> a|b|c|3
> 3 b
> 3 3
> 2 y
> 1

=== print with standard output closed: a warning at the end, or fatal at fflush
$ vorn 'BEGIN { print "x" }' >&-; echo "status $?"
$ vorn 'BEGIN { print "x"; fflush() }' >&-; echo "status $?"
> status 1
> status 2
2> vorn: warning: error writing standard output (Bad file descriptor)
2> vorn: cmd. line:1: fatal: fflush: cannot flush standard output: Bad file descriptor

=== a reader that exits early ends the writer by the broken-pipe signal
$ (vorn 'BEGIN { for (;;) print "y" }'; echo $? >st) | head -1; cat st
$ (seq 1 100000 | vorn '{ print }'; echo $? >st) | head -1; cat st
> y
> 141
> 1
> 141

=== a thousand output files through redirections with 64 descriptors
$ ulimit -n 64
$ vorn 'BEGIN { for (i = 0; i < 1000; i++) print i >("f" i); for (i = 0; i < 1000; i++) print "again" >("f" i) }'
$ cat f0 f999; ls f* | wc -l
> 0
> again
> 999
> again
> 1000
