# input: text
{ print NR, NF }
