# input: text
NF > 15 && $2 > 50000
