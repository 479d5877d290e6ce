# input: text
# check: file
{ print > out }
