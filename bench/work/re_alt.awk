# input: text
# group: regex
/kola|kora|xyzzy/ { n++ }
END { print n + 0 }
