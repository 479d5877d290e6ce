# Regexps and the substitution built-ins on input records.

=== octal escape keeps its operator meaning
$ printf 'axb\na.b\n' | vorn '/a\056b/'
> axb
> a.b

printf 'axb\na.b\n' | vorn --traditional '/a\056b/' => a.b
echo 'sayyes yes' | vorn '{ print gsub(/\yyes/, "X"), $0 }' => 1 sayyes X

=== plain digit escape warns once
$ echo a8 | vorn '/a\8/ { print } /a\8/ { print }' 2>e; grep -c 'treated as plain' e
> a8
> a8
> 1

=== bracket component warning
$ echo d | vorn '/[:digit:]/ { print "m" }' 2>&1
> vorn: cmd. line:1: warning: regexp component `[:digit:]' should probably be `[[:digit:]]'
> m

echo aa | vorn --traditional '/^a{2}$/' =>
echo 'a{2}' | vorn --traditional '/^a{2}$/' => a{2}
echo aa | vorn --traditional --re-interval '/^a{2}$/' => aa
printf 'a\001\n' | vorn '/(a)\1/ { print "m" }' => m
echo aa | vorn '/(a)\1/ { print "m" }' =>
echo ABC | vorn 'BEGIN { IGNORECASE = 1; r = "[[:lower:]]c" } /b/ && $0 ~ r { print "m" }' => m
printf '\303\251\n' | LC_ALL=C.UTF-8 vorn '/^.$/ { print 1 } /^..$/ { print 2 }' => 2
vorn 'BEGIN { split("a b c", w); for (i = 1; i <= 12; i++) { r = "^" w[i % 3 + 1] "$"; c += ("b" ~ r) } print c }' => 4

=== a dynamic regexp is recompiled when its text changes, even to an equal number
$ printf '1.0\n1.00\n' | vorn '{ r = $1; print ("1x0" ~ r) }'
> 1
> 0

echo 'a b a' | vorn '{ n = gsub(/a/, "<&>"); print n, $0, NF, $3 }' => 2 <a> b <a> 3 <a>
echo 'a b c' | vorn '{ sub(/b/, "x y", $2); print $0, NF }' => a x y c 3
echo 'a b a' | vorn '{ f = "gsub"; n = @f("a", "x"); print n, $0, $3 }' => 2 x b x x
echo 'ab' | vorn '{ f = "gensub"; print @f("(a)(b)", "\\2\\1", "g"), @f("b", "x", 1, "bb") }' => ba xb
echo 'a:b c' | vorn '{ f = "split"; n = @f($0, w); m = @f($0, v, ":"); print n, w[1], m, v[2] }' => 2 a:b 2 b c
echo 'xabbc' | vorn '{ f = "match"; n = @f($0, "b+"); @f($0, "(a)(b)", m); print n, RSTART, RLENGTH, m[2] }' => 3 2 2 b
printf 'a.b.c\n' | vorn '{ n = gsub(".", "-"); print n, $0 }' => 5 -----
printf 'foo bar\n' | vorn '{ $0 = gensub(/(o+)/, "<\\1>", "g"); print $1, NF }' => f<oo> 2

=== match with its array, exactly as asked
$ vorn 'BEGIN { print match("abbc", /b+/), RSTART, RLENGTH; print match("abbc", /z/), RSTART, RLENGTH; match("abbc", /(b)(c)/, m); print m[0], m[1], m[2], m[0, "start"], m[2, "length"]; m["old"] = 1; match("x", /y/, m); print length(m) }'
> 2 2 2
> 0 0 -1
> bc b c 3 1
> 0

echo '12 x' | vorn '{ match($0, /([0-9]+) (x)/, m); print (m[1] < 9), typeof(m[1]), m[1, "start"], m[2, "start"] }' => 0 strnum 1 4
