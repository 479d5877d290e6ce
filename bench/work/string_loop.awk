# input: none
# count: 2000000 20000
BEGIN {
    n = N ? N : 2000000
    for (i = 0; i < n; i++) {
        s = s "," i
        if (length(s) > 1000) {
            print s
            s = ""
        }
    }
    print s
}
