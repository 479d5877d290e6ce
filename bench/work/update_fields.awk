# input: text
{ $2 = $2 * 2; $4 = "x"; print }
