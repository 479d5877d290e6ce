# input: none
# count: 2000000 20000
# bignum: yes
BEGIN {
    n = N ? N : 2000000
    for (i = 1; i <= n; i++)
        s += 1 / i + i * 0.25
    printf "%.6f\n", s
}
