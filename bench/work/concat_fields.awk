# input: text
{
    s = ""
    for (i = 1; i <= NF; i++)
        s = s $i
    n += length(s)
}
END { print n }
