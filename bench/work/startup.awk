# input: none
# repeat: 200
BEGIN { }
