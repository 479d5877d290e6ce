# input: text
# group: regex
BEGIN { re = "ko[lr]a" }
$0 ~ re { n++ }
END { print n }
