# input: text
# sort: yes
{ c[length($0)]++ }
END { for (k in c) print k, c[k] }
