# input: text
# group: regex
/foo.*d/ { n++ }
END { print n + 0 }
