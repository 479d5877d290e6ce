# input: text
{
    s = tolower($0)
    n += length(s)
    if (s != $0)
        d++
}
END { print n, d }
