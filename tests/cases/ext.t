# Extension libraries: found along AWKLIBPATH, never loaded.

=== -l of a library that is not there
$ vorn -l nosuch 'BEGIN { print "x" }'
2> vorn: fatal: can't open shared library `nosuch' for reading (No such file or directory)
? 2

=== -l of a library that is there: loading is refused before the program runs
$ touch foo.so
$ AWKLIBPATH=. vorn -l foo 'BEGIN { print "x" }'; echo $?
$ AWKLIBPATH=. vorn --load=foo.so 'BEGIN { print "x" }'
> 2
2> vorn: fatal: dynamic loading of library not supported
2> vorn: fatal: dynamic loading of library not supported
? 2

=== @load of a library that is there ends the run before the program runs
$ touch foo.so
$ AWKLIBPATH=. vorn '@load "foo"; BEGIN { print "x" }'
2> vorn: cmd. line:1: fatal: dynamic loading of library not supported
? 2
