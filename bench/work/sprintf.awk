# input: text
{
    s = sprintf("%05d|%-8s|%x|%.2e", $2, $1, NR, $3)
    n += length(s)
    if (NR % 1000 == 0)
        print s
}
END { print n }
