# input: text
# sort: yes
{ for (i = 1; i <= NF; i++) w[$i]++ }
END { for (k in w) print k, w[k] }
