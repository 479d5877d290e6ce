# input: text
{
    s = substr($0, 5, 12)
    n += length(s) + length(substr($1, 2))
    if (substr(s, 1, 1) == "a")
        m++
}
END { print n, m }
