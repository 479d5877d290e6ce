# Arrays: traversal orders of every kind, SUBSEP, ENVIRON, names in
# messages, delete, sorted traversal, asort and asorti.

# ---- unsorted orders: the str kind and its hashes
vorn 'BEGIN { n = split("a b c d e f g h", t); for (i = 1; i <= n; i++) a[t[i]] = i; for (k in a) printf "%s ", k; print "" }' => h a b c d e f g 
AWK_HASH=qmx vorn 'BEGIN { n = split("a b c d e f g h", t); for (i = 1; i <= n; i++) a[t[i]] = i; for (k in a) printf "%s ", k; print "" }' => f b e h c g a d 
vorn -v N=38 'BEGIN { for (i = 1; i <= N; i++) a["k" i]; for (k in a) if (++n <= 4) printf "%s ", k; print "" }' => k33 k24 k15 k1 
vorn -v N=39 'BEGIN { for (i = 1; i <= N; i++) a["k" i]; for (k in a) if (++n <= 4) printf "%s ", k; print "" }' => k20 k21 k22 k23 

# ---- a listed str subscript keeps its text, type and number
=== subscripts from input stay strnums, numbers keep the value they formatted
$ echo "+5 abc 2e1 0x11" | vorn '{ for (i = 1; i <= NF; i++) a[$i] } END { PROCINFO["sorted_in"] = "@ind_str_asc"; for (k in a) print k, typeof(k), (k < 9.5) }'
$ echo 010 | vorn '{ x = $1 + 0; a[$1]; a[$5] } END { for (k in a) print "[" k "]", typeof(k), k + 1 }'
$ vorn 'BEGIN { CONVFMT = "%.2g"; a[0.123]; a[1e300 * 1e300]; b = 0.5; a[b]; a[-0.0]; CONVFMT = "%d"; PROCINFO["sorted_in"] = "@ind_str_asc"; for (k in a) print k, k + 0, typeof(k) }'
$ vorn 'BEGIN { x = "abc"; a[x]; x = x "d"; a[5]; a[x y]; a[z]; r = @/ab+/; a[r]; PROCINFO["sorted_in"] = "@ind_str_asc"; for (k in a) print "[" k "]", typeof(k) }'
$ printf 'a\0b c\n' | vorn '{ a[$0]; a[$1] } END { for (k in a) print length(k) }'
$ vorn 'BEGIN { CONVFMT = "%9000.1f"; a[0.5]; for (k in a) print length(k), k + 0, typeof(k); if (sprintf("%9000.1f", 0.5) in a) print "in" }'
> +5 strnum 1
> 0x11 string 1
> 2e1 strnum 0
> abc string 0
> [] string 1
> [010] strnum 11
> +inf +inf number
> 0 0 number
> 0.12 0.123 string
> 0.5 0.5 string
> [] string
> [5] number
> [ab+] regexp
> [abc] string
> [abcd] string
> 5
> 3
> 9000 0.5 string
> in

=== str subscripts through ENVIRON, delete, re-insertion and a copied subarray
$ vorn 'BEGIN { ENVIRON[5] = 1; ENVIRON[2.5]; for (k in ENVIRON) if (k == 5 || k == 2.5) print k, typeof(k) }' | sort
$ echo "1e1 07" | vorn '{ a[$1] = 1; a[$2] = 2; delete a["07"]; a["q"]; for (k in a) print k, typeof(k), k + 0; delete a; a[$2]; for (k in a) print k, typeof(k) }' | sort
$ echo "2e1 x" | vorn '{ a["s"][$1] = 1; a["s"][$2]; asort(a, b); delete a; for (k in b[1]) print k, typeof(k), k < 3 }' | sort
$ vorn 'BEGIN { r = @/x+/; a["s"][r] = 1; s = sprintf("%300s", "y"); a["s"][s] = 2; asort(a, b); delete a; for (k in b[1]) print typeof(k), length(k), b[1][k]; delete b[1][r]; print length(b[1]), (s in b[1]) }' | sort
> 2.5 string
> 5 number
> 07 strnum
> 1e1 strnum 10
> q string 0
> 2e1 strnum 0
> x string 0
> 1 1
> regexp 2 1
> string 300 2

# ---- the int and cint kinds
vorn 'BEGIN { a[-1]; a[-2]; a[-3]; a[5]; a[7]; for (k in a) printf "%s ", k; print "" }' => 7 5 -1 -3 -2 
vorn 'BEGIN { a[3]; a[1]; a["x"]; a[2]; a[-5]; for (k in a) printf "%s ", k; print "" }' => x -5 1 2 3 
vorn 'BEGIN { a[1]; a[1000000]; a[2000000]; a[4000000]; for (k in a) printf "%s ", k; print "" }' => 4000000 1 1000000 2000000 
vorn 'BEGIN { for (i = 1; i <= 5; i++) a[i * 100000]; for (k in a) printf "%s ", k; print "" }' => 500000 100000 200000 300000 400000 
NHAT=20 vorn 'BEGIN { for (i = 1; i <= 5; i++) a[i * 100000]; for (k in a) printf "%s ", k; print "" }' => 100000 200000 300000 400000 500000 
vorn 'BEGIN { a[1] = 1; delete a[1]; a["x"]; a[5]; for (k in a) printf "%s ", k; print "" }' => 5 x 
echo 4294967297 | vorn '{ a[$1] = "x"; a[1] = "y"; print a[$1] }' => x
printf '3\n-1\n03\n2147483648\n-2147483648\n2147483647\n-0\n12345678901\n3\n' | vorn '{ b[$1]++ } END { for (k in b) printf "%s:%s ", k, b[k]; print "" }' => -0:1 12345678901:1 2147483648:1 03:1 -2147483648:1 -1:1 3:2 2147483647:1 
vorn 'BEGIN { a[0.5 * 2]++; a[1]++; a[3 / 2]++; a[-0 * 1]++; a[0]++; a[2^31]++; a[2^31]++; a[-2 * 1]++; a[length("ab")] = "x"; print a[1], a[1.5], a[0], a[2147483648], a[-2], a["2"], length(a) }' => 2 1 2 2 1 x 6

=== int kind after a delete
$ vorn 'BEGIN { a[-1]; a[0]; a[7]; a[15]; for (k in a) printf "%s ", k; print ""; delete a[0]; for (k in a) printf "%s ", k; print "" }'
> 15 0 7 -1 
> 7 15 -1 

# an int array keeps the order its chains give, however its keys are held
vorn 'BEGIN { a[-3]; for (i = 0; i < 40; i++) a[i]; split("-1 -2 -5 -9 -11 -13 -17 -19 -23 -29 -31 -37 -41 -43 -47 -53 -59 -61", t); for (i = 1; i in t; i++) a[t[i]]; for (k in a) printf "%s ", k; print "" }' => 0 30 -17 -19 31 10 15 -47 8 34 17 36 -61 11 5 4 19 12 -43 23 -9 20 2 37 -11 38 21 13 39 -2 28 26 -23 35 24 6 9 -59 -37 3 1 -3 25 -5 -13 18 33 -41 29 16 7 22 32 27 -1 -29 -31 14 -53 
vorn 'BEGIN { a[-1] = "m"; for (i = 0; i < 30; i++) a[i] = i * i; delete a[4]; a[100] = "h"; a[4] = "f"; for (k in a) printf "%s=%s ", k, a[k]; print length(a) }' => 23=529 25=625 15=225 17=289 0=0 7=49 13=169 4=f 5=25 22=484 20=400 10=100 19=361 26=676 -1=m 8=64 3=9 14=196 11=121 12=144 6=36 16=256 21=441 29=841 24=576 100=h 2=4 28=784 18=324 27=729 1=1 9=81 32
vorn 'BEGIN { a[-4]; a["x"]; for (i = 0; i < 10; i++) a[i]; for (i = 0; i < 10; i++) delete a[i]; delete a[-4]; a[7]; for (k in a) printf "%s ", k; print length(a) }' => 7 x 2
vorn 'BEGIN { a[-1]; for (i = 0; i < 3000; i++) a[i] = i; a[2147483647] = "top"; a[-2147483648] = "bottom"; for (i = 0; i < 3000; i++) s += a[i]; n = 0; for (k in a) if (++n <= 5) printf "%s ", k; print s, a[2147483647], a[-2147483648], length(a), (5000 in a), (2999 in a) }' => 1537 0 637 1491 320 4498500 top bottom 3003 0 1
vorn 'BEGIN { a[-1] = -1; for (i = 0; i < 30; i++) a[i] = i; for (i = 2; i <= 20; i++) a[-i] = -i; n = asort(a, b); printf "%s %s %s %s %s | ", n, b[1], b[20], b[21], b[50]; PROCINFO["sorted_in"] = "@val_num_desc"; for (k in a) if (++m <= 3) printf "%s ", k; print "" }' => 50 -20 -1 0 29 | 29 28 27 

=== a copied int array and its original go their own ways
$ vorn 'BEGIN { c[1][-2] = "n"; for (i = 0; i < 20; i++) c[1][i] = i; asort(c, d); d[1][-7]; delete d[1][3]; for (k in d[1]) printf "%s ", k; print ""; for (k in c[1]) printf "%s ", k; print length(c[1]), length(d[1]) }'
> 15 17 0 7 13 4 5 10 19 8 14 -7 11 12 16 -2 6 2 18 1 9 
> 15 17 0 7 13 4 5 10 19 8 3 14 11 12 16 -2 6 2 18 1 9 21 21

=== the delete loop over an int array
$ vorn 'BEGIN { a[-9]; for (i = 5; i < 25; i++) a[i]; for (k in a) delete a[k]; print k, length(a); a[3]; for (k in a) print k }'
> 17 0
> 3

# ---- SUBSEP
=== SUBSEP as text and as a number
$ vorn 'BEGIN { SUBSEP = ":"; a[1, 2]; for (k in a) print k; CONVFMT = "%.2f"; SUBSEP = 0.5; b["x", "y"]; for (k in b) print k }'
> 1:2
> x0.50y

# ---- ENVIRON
env -i A=1 B=2 C=3 "$(command -v vorn)" 'BEGIN { for (k in ENVIRON) printf "%s ", k; print "" }' => A AWKPATH B AWKLIBPATH C 
vorn 'BEGIN { ENVIRON["VORN_X"] = "v"; for (k in ENVIRON) if (k == "VORN_X") print k, ENVIRON[k] }' => VORN_X v

=== ENVIRON changes the environment
$ vorn 'BEGIN { ENVIRON["FOO"] = "bar"; system("echo \"[$FOO]\""); delete ENVIRON["FOO"]; system("echo \"[$FOO]\"") }'
> [bar]
> []

=== ENVIRON takes a getline into it that opens the input
< abc
$ vorn 'BEGIN { getline ENVIRON["E3"]; system("echo $E3") }'
> abc

=== ENVIRON in POSIX mode leaves the environment alone
$ vorn --posix 'BEGIN { ENVIRON["FOO"] = "bar"; system("echo \"[$FOO]\""); delete ENVIRON["FOO"]; system("echo \"[$FOO]\"") }'
> []
> []

vorn 'BEGIN { ENVIRON["X"]["Y"] = 1; print length(ENVIRON["X"]) }' => 1

# ---- name tables
vorn 'function f() { } BEGIN { print PROCINFO["identifiers"]["f"], PROCINFO["identifiers"]["length"], PROCINFO["identifiers"]["SYMTAB"], PROCINFO["identifiers"]["NR"], PROCINFO["identifiers"]["ENVIRON"] }' => user builtin array scalar array
vorn 'BEGIN { x = 5; print awk::x }' => 5

# ---- names in messages
=== subarray in a scalar context
$ vorn 'BEGIN { a["x"]["y"] = 1; b = a["x"] }'
2> vorn: cmd. line:1: fatal: attempt to use array `a["x"]' in a scalar context
? 2

=== deleting inside a scalar element
$ vorn 'BEGIN { a[1] = 5; delete a[1][2] }'
2> vorn: cmd. line:1: fatal: attempt to use scalar `a["1"]' as an array
? 2

# ---- delete
vorn 'function f(p) { delete a; p["new"] = 1; return length(p) } BEGIN { a["x"]["y"] = 1; print f(a["x"]), length(a) }' => 1 0
vorn 'BEGIN { a[3]; a[1]; a[2]; for (k in a) delete a[k]; print length(a), k }' => 0 1

=== a for-in visits every key it listed, whatever the body deletes
$ vorn 'BEGIN { for (i = 1; i <= 6; i++) a["k" i] = i; for (k in a) { delete a; a["new" k]; n++; s = s k } print n, length(a), length(s) }'
$ vorn 'BEGIN { for (i = 1; i <= 6; i++) a["k" i]; for (k in a) { delete a["k3"]; delete a["k5"]; b[k] } for (k in b) n++; print n, length(a), ("k3" in b) }'
$ vorn 'BEGIN { split("a b c d", t); for (i in t) x[t[i]]; for (i in x) { o++; for (j in x) { m++; delete x[j] } } print o, m }'
$ vorn 'BEGIN { a["x"]["y"]; a["x"]["z"]; for (k in a["x"]) { delete a; n++ } print n, length(a) }'
$ vorn 'function f(loc, k) { loc["p"]; loc["q"]; for (k in loc) { delete loc; return length(loc) } } BEGIN { print f(), f() }'
> 6 1 12
> 6 4 1
> 4 4
> 2 0
> 0 0

=== walks nested 300 deep, a typed-regexp key deleted mid-walk, a table grown mid-walk
$ vorn 'function f(d,   k) { if (d == 0) { delete a; return 1 } for (k in a) return f(d - 1) + 1 } BEGIN { a["x"]; a["y"]; print f(300), length(a) }'
$ vorn 'BEGIN { r = @/x/; a[r]; a["q"]; for (k in a) { delete a; print typeof(k), k } }' | sort
$ vorn 'BEGIN { for (i = 1; i <= 30; i++) a["k" i]; for (k in a) { a[k "x"]; n++ } print n, length(a) }'
> 301 0
> regexp x
> string q
> 30 60

=== lint at the end of a walk over a subarray deleted in it
$ vorn --lint 'BEGIN { a["x"]["y"] = 1; for (j in a["x"]) delete a["x"]; print length(a) }' 2>&1 | grep -v multidim
> vorn: cmd. line:1: warning: for loop: array `' changed size from 1 to 0 during loop execution
> vorn: cmd. line:1: warning: `length(array)' is a vorn extension
> 0

=== an unsorted walk makes the same keys as a sorted one
$ vorn 'BEGIN { CONVFMT = "%.2g"; a[0.123]; a["s"]; for (k in a) print k, k + 0, typeof(k) }' | sort
> 0.12 0.123 string
> s 0 string

=== an emptied subarray stays in its parent
$ vorn 'BEGIN { a["x"]["y"] = 1; a["x"]["z"] = 2; delete a["x"]["y"]; for (k in a["x"]) print k; delete a["x"]["z"]; for (k in a) print k }'
> z
> x

# ---- sorted traversal
=== index orders
$ vorn 'BEGIN { a[10]; a[9]; a["x"]; a[-5]; n = split("@unsorted @ind_num_asc @ind_num_desc @ind_str_asc @ind_str_desc", o); for (i = 1; i <= n; i++) { PROCINFO["sorted_in"] = o[i]; s = ""; for (k in a) s = s k " "; print o[i] ": " s } }'
> @unsorted: x -5 9 10 
> @ind_num_asc: -5 x 9 10 
> @ind_num_desc: 10 9 x -5 
> @ind_str_asc: -5 10 9 x 
> @ind_str_desc: x 9 10 -5 

=== value orders
$ vorn 'BEGIN { a[1] = "b"; a[2] = 10; a[3] = "a"; a[4] = 9; PROCINFO["sorted_in"] = "@val_str_asc"; for (k in a) printf "%s ", a[k]; print ""; PROCINFO["sorted_in"] = "@val_num_desc"; for (k in a) printf "%s ", a[k]; print "" }'
> 10 9 a b 
> 10 9 b a 

=== value type orders
$ vorn 'BEGIN { a["p"] = 5; a["q"] = "abc"; a["r"]["s"] = 1; a["t"]; PROCINFO["sorted_in"] = "@val_type_asc"; for (k in a) printf "%s ", k; print ""; PROCINFO["sorted_in"] = "@val_type_desc"; for (k in a) printf "%s ", k; print "" }'
> t p q r 
> r q p t 

vorn 'BEGIN { split("1.0 01 1", v); PROCINFO["sorted_in"] = "@val_num_asc"; for (k in v) printf "%s ", v[k]; print "" }' => 01 1 1.0 
vorn 'BEGIN { IGNORECASE = 1; a["B"]; a["a"]; a["A"]; PROCINFO["sorted_in"] = "@ind_str_asc"; for (k in a) printf "%s ", k; print "" }' => A a B 
vorn 'function rev(i1, v1, i2, v2) { return v2 - v1 } BEGIN { a[1] = 3; a[2] = 10; a[3] = 7; PROCINFO["sorted_in"] = "rev"; for (k in a) printf "%s:%s ", k, a[k]; print "" }' => 2:10 3:7 1:3 

# a comparison function that empties the array it sorts
vorn 'function cmp(i1, v1, i2, v2) { delete a; return i1 - i2 } BEGIN { a[1]["x"] = 1; a[2] = 2; a[3]["y"] = 3; PROCINFO["sorted_in"] = "cmp"; for (k in a) n++; print n, length(a) }' => 3 0
vorn 'function cmp(i1, v1, i2, v2) { delete a; return i1 - i2 } BEGIN { a[1]["x"] = 1; a[2] = 2; a[3] = 3; n = asort(a, b, "cmp"); print n, length(b), b[2] }' => 3 3 2
vorn 'function cmp(i1, v1, i2, v2) { delete a; return i1 - i2 } BEGIN { a[1]["x"] = 1; a[2] = 2; a[3] = 3; n = asort(a, b, "cmp"); print n, b[2], b[3], (1 in b) }' => 3 2 3 1

=== sorted_in errors
$ vorn 'BEGIN { a[1]; PROCINFO["sorted_in"] = "no such"; for (k in a) ; }'
2> vorn: cmd. line:1: fatal: `no such' is invalid as a function name
? 2

=== undefined comparison function
$ vorn 'BEGIN { a[1]; PROCINFO["sorted_in"] = "nosuch"; for (k in a) ; }'
2> vorn: cmd. line:1: fatal: sort comparison function `nosuch' is not defined
? 2

# ---- asort, asorti
=== asort and asorti
$ vorn 'BEGIN { a["x"] = "b"; a["y"] = "a"; a["z"] = 10; n = asort(a, d); print n, d[1], d[2], d[3], length(a); n = asorti(a, e, "@ind_str_desc"); print n, e[1], e[2], e[3] }'
> 3 10 a b 3
> 3 z y x


=== asort and asorti without a length
$ vorn 'BEGIN { a["x"] = "b"; a["y"] = "a"; a["z"] = 10; n = asort(a, d); print n, d[1], d[2], d[3]; n = asorti(a, e, "@ind_str_desc"); print n, e[1], e[2], e[3]; n = asort(a); print n, a[1], a[2], a[3], ("x" in a) }'
> 3 10 a b
> 3 z y x
> 3 10 a b 0

=== asort copies subarrays under the destination
$ vorn 'BEGIN { a["k"]["in"] = 1; a["j"] = 7; asort(a, d); d[2]["new"] = 2; for (k in d[2]) print k, d[2][k]; for (k in a["k"]) print "a", k }'
> new 2
> in 1
> a in

=== asorti: a destination inside the source
$ vorn 'BEGIN { a[1][1] = 1; asorti(a[1], a) }'
2> vorn: cmd. line:1: fatal: asorti: cannot use a subarray of second arg for first arg
? 2


=== asort into its own subarray
$ vorn 'BEGIN { a[1][1] = 1; asort(a, a[1]) }'
2> vorn: cmd. line:1: fatal: asort: cannot use a subarray of first arg for second arg
? 2

=== SYMTAB and FUNCTAB cannot be cleared, refilled or sorted by value
$ for p in 'x = 1; match("a", /a/, SYMTAB); print x' 'split("a b", FUNCTAB)' 'patsplit("a", q, /a/, SYMTAB)' 'asort(q, SYMTAB)' 'asort(SYMTAB)' 'asorti(FUNCTAB, q, "@val_str_asc")' 'PROCINFO["sorted_in"] = "@val_type_asc"; for (k in SYMTAB) n++'; do vorn "BEGIN { $p }" 2>&1; echo "status $?"; done
> vorn: cmd. line:1: fatal: cannot clear or refill the array SYMTAB
> status 2
> vorn: cmd. line:1: fatal: cannot clear or refill the array FUNCTAB
> status 2
> vorn: cmd. line:1: fatal: cannot clear or refill the array SYMTAB
> status 2
> vorn: cmd. line:1: fatal: cannot clear or refill the array SYMTAB
> status 2
> vorn: cmd. line:1: fatal: cannot sort the values of SYMTAB
> status 2
> vorn: cmd. line:1: fatal: cannot sort the values of FUNCTAB
> status 2
> vorn: cmd. line:1: fatal: cannot sort the values of SYMTAB
> status 2

=== a name table passed as a parameter cannot be deleted from
$ vorn 'function f(a, k) { for (k in a) delete a[k] } BEGIN { x = 1; f(SYMTAB); print x }'
2> vorn: cmd. line:1: fatal: `delete' is not allowed with SYMTAB
? 2

=== a user comparison cannot be handed the symbols of a name table
$ vorn 'function c(i1, v1, i2, v2) { return 0 } function f(a) { delete a } BEGIN { PROCINFO["sorted_in"] = "c"; for (k in FUNCTAB) n++ }'
2> vorn: cmd. line:1: fatal: cannot sort the values of FUNCTAB
? 2

vorn 'BEGIN { x = 1; n = asorti(SYMTAB, q); PROCINFO["sorted_in"] = "@ind_str_desc"; for (k in FUNCTAB) m++; print (n > 5), (m > 5), x }' => 1 1 1

# a nest far deeper than the C stack could follow level by level
vorn 'function mk(arr, n) { if (n > 0) { arr[1][0]; mk(arr[1], n - 1) } } BEGIN { mk(a, 200000); n = asort(a, b); c[1][1] = 1; asort(b, c); delete a; split("", b); print n, length(a), length(b), length(c), isarray(c[1][1]) }' => 1 0 0 1 1
