# input: text
function f(a, b) { return a * 2 + b }
{ s += f($2, NF) }
END { print s }
