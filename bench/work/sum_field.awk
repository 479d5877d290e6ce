# input: num
{ s += $7 }
END { printf "%.3f\n", s }
