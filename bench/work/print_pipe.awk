# input: text
{ print | "cat > /dev/null" }
END { print NR }
