# input: text
# group: regex
/fo+ba[rz]$/ { n++ }
END { print n + 0 }
