# The debugger on a terminal (tests/tty.sh): the line editor, completion,
# the prompts, the questions, the pager, the history and the options file.

=== T4-01 completion: command names, info keywords, option names, source names
$ export TMUX_TMPDIR=$PWD; . "$VORN_TESTS/tty.sh"; trap 'tty_stop s' EXIT
$ tty_start s 80 25 "$PWD" vorn -D -f p.awk
$ tty_wait s '^vorn>$' && tty_type s wa && tty_send s Tab && tty_wait s '^vorn> watch$' && tty_send s C-u
$ tty_type s 'info b' && tty_send s Tab && tty_wait s '^vorn> info break$' && tty_send s C-u
$ tty_type s 'option li' && tty_send s Tab && tty_wait s '^vorn> option listsize$' && tty_send s C-u
$ tty_type s 'list p.' && tty_send s Tab && tty_wait s '^vorn> list p\.awk$' && echo completed
> completed
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }


=== T4-02 the pager stops after 23 lines on a 25-line screen; q abandons the listing
$ export TMUX_TMPDIR=$PWD; . "$VORN_TESTS/tty.sh"; trap 'tty_stop s' EXIT
$ tty_start s 200 25 "$PWD" vorn -D -f p.awk
$ tty_wait s '^vorn>$' && tty_type s help && tty_send s Enter && tty_wait s 'to quit------$'
$ tty_screen s | sed -n '1p;2p;24p'; tty_screen s | sed -n '25s/^ *//p'
$ tty_type s q && tty_send s Enter && tty_wait s '^vorn>$' && { tty_log s | grep -c '^where:$' || :; }
> vorn> help
> backtrace:
> enable:
> ------[Enter] to continue or q [Enter] to quit------
> 0
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }


=== T4-03 the three questions
$ export TMUX_TMPDIR=$PWD; . "$VORN_TESTS/tty.sh"; trap 'tty_stop s' EXIT
$ tty_start s 80 25 "$PWD" vorn -D -f p.awk
$ tty_wait s '^vorn>$' && tty_type s 'break 3' && tty_send s Enter && tty_wait s "line 3\$" && tty_wait s '^vorn>$'
$ tty_type s run && tty_send s Enter && tty_wait s '^3 +x = 2$' && tty_wait s '^vorn>$'
$ tty_type s run && tty_send s Enter && tty_wait s '\(y/n\)\?$' && tty_type s n && tty_send s Enter && tty_wait s '^Program not restarted$' && tty_wait s '^vorn>$'
$ tty_type s delete && tty_send s Enter && tty_wait s '\(y or n\)$' && tty_type s y && tty_send s Enter && tty_wait s '^vorn>$'
$ tty_type s quit && tty_send s Enter && tty_wait s 'anyway \(y/n\)\?$' && tty_type s y && tty_send s Enter && tty_wait s '^\[exit 0\]$'
$ tty_screen s
> vorn> break 3
> Breakpoint 1 set at file `p.awk', line 3
> vorn> run
> Starting program:
> Stopping in BEGIN ...
> Breakpoint 1, main() at `p.awk':3
> 3         x = 2
> vorn> run
> Program already running. Restart from beginning (y/n)? n
> Program not restarted
> vorn> delete
> Delete all breakpoints? (y or n) y
> vorn> quit
> The program is running. Exit anyway (y/n)? y
> [exit 0]
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== T4-05 the prompts and texts of commands and eval
$ export TMUX_TMPDIR=$PWD; . "$VORN_TESTS/tty.sh"; trap 'tty_stop s' EXIT
$ tty_start s 80 25 "$PWD" vorn -D -f p.awk
$ tty_wait s '^vorn>$' && tty_type s 'break 3' && tty_send s Enter && tty_wait s 'line 3$' && tty_wait s '^vorn>$'
$ tty_type s commands && tty_send s Enter && tty_wait s '^>$'
$ tty_type s 'print x' && tty_send s Enter && tty_wait s '^>$' && tty_type s end && tty_send s Enter && tty_wait s '^vorn>$'
$ tty_type s eval && tty_send s Enter && tty_wait s '^@>$' && tty_type s 'y = 1' && tty_send s Enter && tty_wait s '^@>$'
$ tty_type s end && tty_send s Enter && tty_wait s '^vorn>$' && tty_type s 'print y' && tty_send s Enter && tty_wait s '^y = 1$' && tty_screen s | sed '/^y = 1$/q'
> vorn> break 3
> Breakpoint 1 set at file `p.awk', line 3
> vorn> commands
> Type commands for when breakpoint 1 is hit, one per line.
> End with the command "end"
> > print x
> > end
> vorn> eval
> Type vorn statement(s). End with the command "end"
> @> y = 1
> @> end
> vorn> print y
> y = 1
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }


=== T4-06 quit writes ./.vorn_history and ./.vornrc (mode 600, seven lines); the next start reads .vornrc
$ export TMUX_TMPDIR=$PWD; . "$VORN_TESTS/tty.sh"; trap 'tty_stop s' EXIT
$ tty_start s 80 25 "$PWD" vorn -D -f p.awk
$ tty_wait s '^vorn>$' && tty_type s 'option listsize=20' && tty_send s Enter && tty_wait s '^vorn>$'
$ tty_type s quit && tty_send s Enter && tty_wait s '^\[exit 0\]$'
$ stat -c %a .vornrc .vorn_history; cat .vornrc .vorn_history; printf 'option listsize\nquit\n' | vorn -D -f p.awk
> 600
> 600
> option history_size = 100
> option listsize = 20
> option outfile = "/dev/stdout"
> option prompt = "vorn> "
> option save_history = 1
> option save_options = 1
> option trace = 0
> option listsize=20
> quit
> listsize = 20
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }


=== T4-07 history_size truncates the history file
$ export TMUX_TMPDIR=$PWD; . "$VORN_TESTS/tty.sh"; trap 'tty_stop s' EXIT
$ i=1; while [ $i -le 150 ]; do echo "help $i"; i=$((i + 1)); done > .vorn_history
$ tty_start s 80 25 "$PWD" vorn -D -f p.awk
$ tty_wait s '^vorn>$' && tty_type s quit && tty_send s Enter && tty_wait s '^\[exit 0\]$'
$ wc -l < .vorn_history; head -1 .vorn_history; tail -1 .vorn_history
> 100
> help 52
> quit
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }


=== T4-09 save_options and save_history off: no files
$ export TMUX_TMPDIR=$PWD; . "$VORN_TESTS/tty.sh"; trap 'tty_stop s' EXIT
$ tty_start s 80 25 "$PWD" vorn -D -f p.awk
$ tty_wait s '^vorn>$' && tty_type s 'option save_options=off' && tty_send s Enter && tty_wait s '^vorn>$'
$ tty_type s 'option save_history=off' && tty_send s Enter && tty_wait s '^vorn>$' && tty_type s quit && tty_send s Enter && tty_wait s '^\[exit 0\]$'
$ ls -A | grep -c '^\.vorn' || :
> 0
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }


=== S2-01 a symlink ./.vornrc is not written through
$ export TMUX_TMPDIR=$PWD; . "$VORN_TESTS/tty.sh"; trap 'tty_stop s' EXIT
$ echo original > target; ln -s target .vornrc
$ tty_start s 80 25 "$PWD" vorn -D -f p.awk
$ tty_wait s '^vorn>$' && tty_type s quit && tty_send s Enter && tty_wait s '^\[exit 0\]$'
$ cat target; test -L .vornrc && echo still a link
> original
> still a link
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }


=== S2-02 an existing ./.vornrc of mode 644 ends with mode 600
$ export TMUX_TMPDIR=$PWD; . "$VORN_TESTS/tty.sh"; trap 'tty_stop s' EXIT
$ printf 'option listsize=5\n' > .vornrc; chmod 644 .vornrc
$ tty_start s 80 25 "$PWD" vorn -D -f p.awk
$ tty_wait s '^vorn>$' && tty_type s quit && tty_send s Enter && tty_wait s '^\[exit 0\]$'
$ stat -c %a .vornrc; grep -c '^option ' .vornrc; grep listsize .vornrc
> 600
> 7
> option listsize = 5
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }


=== S4-01 a symlink ./.vorn_history is not written through
$ export TMUX_TMPDIR=$PWD; . "$VORN_TESTS/tty.sh"; trap 'tty_stop s' EXIT
$ echo original > target; ln -s target .vorn_history
$ tty_start s 80 25 "$PWD" vorn -D -f p.awk
$ tty_wait s '^vorn>$' && tty_type s 'option listsize' && tty_send s Enter && tty_wait s '^listsize = 15$'
$ tty_type s quit && tty_send s Enter && tty_wait s '^\[exit 0\]$'
$ cat target; test -L .vorn_history && echo still a link
> original
> still a link
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== T4-10 an empty line repeats next, not after next 2 nor after blanks; the repeat enters the history
$ export TMUX_TMPDIR=$PWD; . "$VORN_TESTS/tty.sh"; trap 'tty_stop s' EXIT
$ tty_start s 80 25 "$PWD" vorn -D -f long.awk
$ tty_wait s '^vorn>$' && tty_type s 'break 2' && tty_send s Enter && tty_wait s 'line 2$' && tty_wait s '^vorn>$'
$ tty_type s run && tty_send s Enter && tty_wait s '^2 +x = 2$' && tty_wait s '^vorn>$'
$ tty_type s 'next 2' && tty_send s Enter && tty_wait s '^4 +x = 4$' && tty_wait s '^vorn>$'
$ tty_send s Enter && tty_wait s '^vorn>$'
$ tty_type s next && tty_send s Enter && tty_wait s '^5 +x = 5$' && tty_wait s '^vorn>$'
$ tty_send s Enter && tty_wait s '^6 +x = 6$' && tty_wait s '^vorn>$'
$ tty_type s '  ' && tty_send s Enter && tty_type s 'print x' && tty_send s Enter && tty_wait s '^x = 5$'
$ tty_type s quit && tty_send s Enter && tty_wait s 'anyway \(y/n\)\?$' && tty_type s y && tty_send s Enter && tty_wait s '^\[exit 0\]$'
$ tty_screen s; cat .vorn_history
> vorn> break 2
> Breakpoint 1 set at file `long.awk', line 2
> vorn> run
> Starting program:
> Stopping in BEGIN ...
> Breakpoint 1, main() at `long.awk':2
> 2         x = 2
> vorn> next 2
> 4         x = 4
> vorn>
> vorn> next
> 5         x = 5
> vorn>
> 6         x = 6
> vorn>
> vorn> print x
> x = 5
> vorn> quit
> The program is running. Exit anyway (y/n)? y
> [exit 0]
> break 2
> run
> next 2
> next
> next
>\   \n
> print x
> quit
file long.awk
| BEGIN {
|   x = 2
|   x = 3
|   x = 4
|   x = 5
|   x = 6
|   x = 7
|   x = 8
|   x = 9
|   x = 10
|   x = 11
|   x = 12
|   x = 13
|   x = 14
|   x = 15
|   x = 16
|   x = 17
|   x = 18
|   x = 19
|   x = 20
|   x = 21
|   x = 22
|   x = 23
|   x = 24
|   x = 25
|   x = 26
|   x = 27
|   x = 28
|   x = 29
| }


=== T4-11 variable names complete after print; !! repeats a command, not inside eval, where a tab is a tab; source completes no file names
$ export TMUX_TMPDIR=$PWD; . "$VORN_TESTS/tty.sh"; trap 'tty_stop s' EXIT
$ tty_start s 80 25 "$PWD" vorn -D -f v.awk
$ tty_wait s '^vorn>$' && tty_type s 'print to' && tty_send s Tab && tty_wait s '^vorn> print total$'
$ tty_type s co && tty_send s Tab && tty_wait s '^vorn> print total count$' && tty_send s Enter && tty_wait s '^count = untyped variable$' && tty_wait s '^vorn>$'
$ tty_type s '!!' && tty_send s Enter && tty_wait s '^vorn>$'
$ tty_type s 'source v' && tty_send s Tab && tty_type s X && tty_wait s '^vorn> source vX$' && tty_send s C-u && tty_wait s '^vorn>$'
$ tty_type s eval && tty_send s Enter && tty_wait s '^@>$' && tty_type s 'print "a!!b"' && tty_send s Enter && tty_wait s '^@>$'
$ tty_type s wa && tty_send s Tab && tty_type s '= 1' && tty_send s Enter && tty_wait s '^@>$' && tty_type s end && tty_send s Enter && tty_wait s '^a!!b$' && tty_wait s '^vorn>$'
$ tty_type s 'print wa' && tty_send s Enter && tty_wait s '^wa = 1$' && tty_screen s
> vorn> print total count
> total = untyped variable
> count = untyped variable
> vorn> !!
> total = untyped variable
> count = untyped variable
> vorn> eval
> Type vorn statement(s). End with the command "end"
> @> print "a!!b"
> @> wa   = 1
> @> end
> a!!b
> vorn> print wa
> wa = 1
> vorn>
file v.awk
| BEGIN {
|   total = 1
|   count = 2
| }


=== T4-12 a restart on the terminal, confirmed: the new process has an empty history
$ export TMUX_TMPDIR=$PWD; . "$VORN_TESTS/tty.sh"; trap 'tty_stop s' EXIT
$ tty_start s 80 25 "$PWD" vorn -D -f p.awk
$ tty_wait s '^vorn>$' && tty_type s 'break 3' && tty_send s Enter && tty_wait s 'line 3$' && tty_wait s '^vorn>$'
$ tty_type s run && tty_send s Enter && tty_wait s '^3 +x = 2$' && tty_wait s '^vorn>$'
$ tty_type s run && tty_send s Enter && tty_wait s '\(y/n\)\?$' && tty_type s y && tty_send s Enter && tty_wait s '^Restarting' && tty_wait s '^vorn>$'
$ tty_type s '!!' && tty_send s Enter && tty_wait s '^error' && tty_wait s '^vorn>$'
$ tty_type s continue && tty_send s Enter && tty_wait s 'exit value: 0$' && tty_wait s '^vorn>$'
$ tty_type s quit && tty_send s Enter && tty_wait s '^\[exit 0\]$' && tty_screen s | sed -n '8,$p'; cat .vorn_history
> vorn> run
> Program already running. Restart from beginning (y/n)? y
> Restarting ...
> Starting program:
> Stopping in BEGIN ...
> Breakpoint 1, main() at `p.awk':3
> 3         x = 2
> vorn> !!
> error: invalid character in command
> vorn> continue
> x is 2
> Program exited normally with exit value: 0
> vorn> quit
> [exit 0]
> !!
> continue
> quit
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }

=== T4-13 Enter at the pager's question goes on by a screen
$ export TMUX_TMPDIR=$PWD; . "$VORN_TESTS/tty.sh"; trap 'tty_stop s' EXIT
$ tty_start s 200 25 "$PWD" vorn -D -f p.awk
$ tty_wait s '^vorn>$' && tty_type s help && tty_send s Enter && tty_wait s 'to quit------$' && tty_send s Enter
$ tty_wait s '^nexti:$' && tty_type s q && tty_send s Enter && tty_wait s '^vorn>$'
$ tty_log s | grep -e '^enable:$' -e '^nexti:$' -e '^option:$'
> enable:
> nexti:
file p.awk
| BEGIN {
|   x = 1
|   x = 2
|   print "x is", x
| }
