# input: text
# group: regex
/[A-Z][a-z]+ [0-9]+/ { n++ }
END { print n + 0 }
