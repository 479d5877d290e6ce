# input: none
# count: 2000000 20000
# bignum: yes
BEGIN {
    n = N ? N : 2000000
    for (i = 0; i < n; i++)
        s += i * 7 + i % 13
    print s
}
