# input: text
{ print }
