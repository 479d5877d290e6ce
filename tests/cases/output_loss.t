# Output buffered for a file is written when the run ends: a failure there
# is reported, and a run that did not call exit ends with status 1; one that
# called exit with 0 ends with status 2, as a fatal write error would; any
# other status of exit stays.

=== a write error on a file at the end is reported and fails the run
$ vorn 'BEGIN { print "x" > "/dev/full" }'; echo "status $?"
$ vorn 'BEGIN { print "x" > "/dev/full"; exit 0 }'; echo "status $?"
> status 1
> status 2
2> vorn: warning: close of `/dev/full' failed (No space left on device).
2> vorn: warning: close of `/dev/full' failed (No space left on device).

=== output lost on standard output is never a success (and see format.t)
$ vorn 'BEGIN { print "x"; exit }' >/dev/full; echo "status $?"
$ vorn 'BEGIN { print "x"; exit 3 }' >/dev/full; echo "status $?"
$ vorn 'END { print NR; exit 0 }' /dev/null >/dev/full; echo "status $?"
> status 2
> status 3
> status 2
2> vorn: warning: error writing standard output (No space left on device)
2> vorn: warning: error writing standard output (No space left on device)
2> vorn: warning: error writing standard output (No space left on device)

=== an explicit close answers the failure and nothing more is said
$ vorn 'BEGIN { print "x" > "/dev/full"; print close("/dev/full") }'; echo "status $?"
> -1
> status 0
