# input: text
# group: regex
/^th/ { n++ }
END { print n }
