# Regular expressions: syntax per mode, escapes, lint remarks, IGNORECASE,
# dynamic regexps and their errors.

vorn 'BEGIN { print ("axb" ~ /a\056b/), ("a.b" ~ /a\056b/) }' => 1 1
vorn --traditional 'BEGIN { print ("axb" ~ /a\056b/), ("a.b" ~ /a\056b/) }' => 0 1
vorn --posix 'BEGIN { print ("axb" ~ /a\056b/), ("a.b" ~ /a\056b/) }' => 1 1
vorn 'BEGIN { s = "sayyes yes"; print gsub(/\yyes/, "X", s), s }' => 1 sayyes X

=== plain digit escape warns once
$ vorn 'BEGIN { print ("a8" ~ /a\8/), ("a8" ~ /a\8/), ("a8" ~ "a\\8") }'
> 1 1 1
2> vorn: cmd. line:1: warning: regexp escape sequence `\8' treated as plain `8'

=== unknown escape in traditional mode
$ vorn --traditional 'BEGIN { print ("yes" ~ /\yes/), ("yes" ~ /\yes/) }'
> 1 1
2> vorn: cmd. line:1: warning: regexp escape sequence `\y' is not a known regexp operator

=== bracket component warning
$ vorn 'BEGIN { print ("d" ~ /[:digit:]/), ("d" ~ /[[:digit:]]/), ("1" ~ /[]:digit:]/), ("d" ~ /[:digit:]/) }'
> 1 0 0 1
2> vorn: cmd. line:1: warning: regexp component `[:digit:]' should probably be `[[:digit:]]'

=== dynamic regexp error is fatal
$ vorn 'BEGIN { r = "("; print ("x" ~ r) }'
2> vorn: cmd. line:1: fatal: invalid regexp: Unmatched ( or \(: /(/
? 2

=== constant regexp error is a parse error
$ vorn 'BEGIN { print ("x" ~ /(/) }' 2>e; echo "status $?"; head -1 e
> status 1
> vorn: cmd. line:1: error: Unmatched ( or \(: /(/

vorn 'BEGIN { print ("*a" ~ "*a") }' => 1

=== leading star in POSIX mode
$ vorn --posix 'BEGIN { print ("*a" ~ "*a") }' 2>e; echo "status $?"; tail -1 e
> status 2
> vorn: cmd. line:1: fatal: invalid regexp: Invalid preceding regular expression: /*a/

vorn --traditional 'BEGIN { print ("aa" ~ /^a{2}$/), ("a{2}" ~ /^a{2}$/) }' => 0 1
vorn --traditional --re-interval 'BEGIN { print ("aa" ~ /^a{2}$/), ("a{2}" ~ /^a{2}$/) }' => 1 0
vorn 'BEGIN { print ("aa" ~ /^a{2}$/) }' => 1
vorn 'BEGIN { print ("a\001" ~ /(a)\1/), ("aa" ~ /(a)\1/) }' => 1 0
vorn 'BEGIN { print ("a\\" ~ "a\\"), ("a" ~ "a\\") }' => 1 0
vorn 'BEGIN { IGNORECASE = 1; r = "[[:lower:]]c"; print ("ABC" ~ /b/ && "ABC" ~ r) }' => 1

=== IGNORECASE has no effect in traditional mode
$ vorn --traditional 'BEGIN { IGNORECASE = 1; r = "[[:lower:]]c"; print ("ABC" ~ /b/), ("ABC" ~ r) }'
> 0 0
2> vorn: cmd. line:1: warning: `IGNORECASE' is a vorn extension

vorn 'BEGIN { IGNORECASE = 1; a = ("ABC" ~ /b/); b = ("ABC" ~ "b"); IGNORECASE = 0; print a, b, ("ABC" ~ /b/), ("ABC" ~ "b") }' => 1 1 0 0
LC_ALL=C.UTF-8 vorn 'BEGIN { print ("\303\251" ~ /^.$/), ("\303\251" ~ /^..$/) }' => 0 1
vorn 'BEGIN { w[1] = "a"; w[2] = "b"; w[3] = "c"; for (i = 1; i <= 12; i++) { r = "^" w[i % 3 + 1] "$"; c += ("b" ~ r) } print c }' => 4
vorn 'BEGIN { a = "^1.0$"; b = "^1$"; print ("1x0" ~ a), ("1x0" ~ b), ("1x0" ~ a) }' => 1 0 1

=== groups nested too deep for the engine are refused, not a crash
$ vorn 'BEGIN { while (i++ < 30000) s = s "(a"; print match("a", s) }' 2>e; echo "status $?"; cut -c1-80 e
> status 2
> vorn: cmd. line:1: fatal: invalid regexp: Regular expression too big: /(a(a(a(a(

=== nesting from the data counts; literal parentheses do not
$ printf '%s\n' "((((((((((((((((((((((((((((((((((((((((a))))))))))))))))))))))))))))))))))))))))" | vorn '{ print match($0, $0); while (n++ < 1200) s = s "[(]\\("; while (m++ < 2400) t = t "("; print match(t, s) }'
> 41
> 1
