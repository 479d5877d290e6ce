# input: text
{ n += length }
END { print n }
