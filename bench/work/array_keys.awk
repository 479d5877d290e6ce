# input: text
{
    k = $1 SUBSEP $2
    if (k in a)
        hit++
    else
        a[k] = NR
    b[$2]++
}
END {
    for (k in a)
        n++
    for (i = 0; i < 200000; i++)
        if (i in b)
            m++
    print n, hit, m
}
