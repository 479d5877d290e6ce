# The runner's own features, exercised with plain shell tools.

=== files, stdin and all three expectations
$ cat data; cat; echo oops >&2; exit 3
file data
| first
|
| last
< from stdin
> first
>
> last
> from stdin
2> oops
? 3

=== contents without a final newline, and escapes
$ cat a; echo; od -An -c b | tr -s ' '
file a
|\ no newline
file b
|\ \t\x01\\\n
> no newline
>  \t 001 \ \n

=== several command lines make one script
$ x=1
$ echo $x
> 1

=== given but empty stdin is not /dev/null
$ ls -l /proc/self/fd/0 | grep -c pipe
<\
> 1

=== each case starts in an empty directory of its own
$ ls -A | wc -l; pwd | grep -c vorn-case
> 0
> 1

=== files in subdirectories
$ cat sub/dir/f
file sub/dir/f
| deep
> deep

=== the test environment
$ echo "$LC_ALL $TZ"
> C UTC

=== background children do not hold the case up
$ sleep 30 & echo started
> started

echo 'a => b' => a => b
true =>
