# Output buffered for a file is written when the run ends: a failure there
# is reported, and a run that did not call exit ends with status 1.

=== a write error on a file at the end is reported and fails the run
$ vorn 'BEGIN { print "x" > "/dev/full" }'; echo "status $?"
$ vorn 'BEGIN { print "x" > "/dev/full"; exit 0 }'; echo "status $?"
> status 1
> status 0
2> vorn: warning: close of `/dev/full' failed (No space left on device).
2> vorn: warning: close of `/dev/full' failed (No space left on device).

=== an explicit close answers the failure and nothing more is said
$ vorn 'BEGIN { print "x" > "/dev/full"; print close("/dev/full") }'; echo "status $?"
> -1
> status 0
