# input: none
# count: 10000000 100000
BEGIN {
    n = N ? N : 10000000
    for (i = 0; i < n; i++) {
        x = int(rand() * 1000)
        s += sqrt(x) + int(i / 3)
    }
    printf "%.4f\n", s
}
