# input: none
# count: 1000000 20000
BEGIN {
    n = N ? N : 1000000
    a[-7] = 7
    for (i = 0; i < n; i++)
        a[i] = i % 10
    for (r = 0; r < 20; r++)
        for (i = 0; i < n; i++)
            s += a[i]
    print s + a[-7], length(a)
}
