# input: text
# group: regex
{ n += gsub(/[0-9]+/, "<&>"); t += length($0) }
END { print n, t }
