# input: none
# count: 10 1
# Calls: fib(27) by plain recursion, N times.
function fib(n) {
    if (n < 2)
        return n
    return fib(n - 1) + fib(n - 2)
}
BEGIN {
    n = N ? N : 10
    for (i = 0; i < n; i++)
        s += fib(27)
    print s
}
