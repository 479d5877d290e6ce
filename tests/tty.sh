# tty.sh: runs a command on a terminal of its own for the cases that need
# one (the debugger's line editor, its questions and its pager). Sourced by
# a case after `export TMUX_TMPDIR=$PWD`, with `trap 'tty_stop NAME' EXIT`:
# each terminal is a private tmux server whose socket lies in the case's
# directory. The server leaves the case's process group, so only the trap
# ends it.
#
#   tty_start NAME COLS ROWS DIR CMD...  start CMD in DIR on a COLSxROWS screen;
#                                        "[exit N]" shows when it ends
#   tty_type NAME TEXT                   type TEXT, wait until it is echoed
#   tty_send NAME KEY...                 press keys (Enter, Tab, C-u ...)
#   tty_wait NAME REGEX                  wait for a screen line matching REGEX
#   tty_screen NAME                      the screen, without trailing blank lines
#   tty_log NAME                         the screen and all that scrolled off
#   tty_stop NAME                        end the server

# Waits are generous and polled: the suite runs twice in parallel.
TTY_TIMEOUT=${TTY_TIMEOUT:-30}

tty_tmux() {
	_tty_name=$1
	shift
	tmux -L "$_tty_name" "$@"
}

tty_start() {
	_tty_name=$1 _tty_cols=$2 _tty_rows=$3 _tty_dir=$4
	shift 4
	# a clean environment; the sanitizers' settings come along
	set -- env -i PATH="$PATH" HOME="$_tty_dir" TERM=xterm INPUTRC=/dev/null \
		LC_ALL=C TZ=UTC TMPDIR="$_tty_dir" \
		${ASAN_OPTIONS+"ASAN_OPTIONS=$ASAN_OPTIONS"} \
		${UBSAN_OPTIONS+"UBSAN_OPTIONS=$UBSAN_OPTIONS"} \
		${LSAN_OPTIONS+"LSAN_OPTIONS=$LSAN_OPTIONS"} \
		sh -c '"$@"; echo "[exit $?]"; while [ -d "$HOME" ]; do sleep 1; done' sh "$@"
	env -i PATH="$PATH" TMUX_TMPDIR="$TMUX_TMPDIR" \
		tmux -L "$_tty_name" -f /dev/null new-session -d -s "$_tty_name" \
		-x "$_tty_cols" -y "$_tty_rows" -c "$_tty_dir" "$@"
}

tty_screen() {
	tty_tmux "$1" capture-pane -p -t "$1" | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'
}

tty_log() {
	tty_tmux "$1" capture-pane -p -S - -E - -t "$1" | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'
}

# The line the cursor stands on.
tty_cursor_line() {
	_tty_y=$(tty_tmux "$1" display-message -p -t "$1" '#{cursor_y}') || return 1
	tty_tmux "$1" capture-pane -p -t "$1" -S "$_tty_y" -E "$_tty_y"
}

# Polls CHECK (a command, given NAME) until it succeeds or the time is up.
tty_poll() {
	_tty_check=$1 _tty_name=$2
	_tty_i=0
	while [ "$_tty_i" -lt $((TTY_TIMEOUT * 20)) ]; do
		"$_tty_check" "$_tty_name" && return 0
		sleep 0.05
		_tty_i=$((_tty_i + 1))
	done
	{
		echo "tty: timed out waiting on $_tty_name for: $_tty_what"
		tty_screen "$_tty_name"
	} >&2
	return 1
}

tty_has_line() {
	tty_tmux "$1" capture-pane -p -t "$1" | grep -E -q -- "$_tty_what"
}

tty_wait() {
	_tty_what=$2
	tty_poll tty_has_line "$1"
}

tty_echoed() {
	_tty_line=$(tty_cursor_line "$1") || return 1
	_tty_line=${_tty_line%"${_tty_line##*[! ]}"}
	case $_tty_line in
	*"$_tty_what") return 0 ;;
	esac
	return 1
}

tty_type() {
	tty_tmux "$1" send-keys -t "$1" -l -- "$2" || return 1
	# the text as the cursor line ends, blanks at its end dropped
	_tty_what=${2%"${2##*[! ]}"}
	tty_poll tty_echoed "$1"
}

tty_send() {
	_tty_name=$1
	shift
	tty_tmux "$_tty_name" send-keys -t "$_tty_name" "$@"
}

tty_stop() {
	tty_tmux "$1" kill-server 2>/dev/null
	return 0
}
