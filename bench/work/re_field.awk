# input: text
# group: regex
$2 ~ /^[0-9]+$/ { n++ }
END { print n + 0 }
