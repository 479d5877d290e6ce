# input: text
# group: regex
/e[rn]$/ { n++ }
END { print n }
