# input: text
{ printf "%-8s %6d %9.2f %s\n", $1, $2, $3, $NF }
