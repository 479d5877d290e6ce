// vorn_tests: runs the program-test case tables (tests/cases/*.t).
// The table format is described in tests/README.md.

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "message_places.h"

// Turns case tables into Case records, runs each selected one with /bin/sh in a temporary
// directory of its own, and compares its output and exit status with the table's. main must finish
// filling opt and call build_env before it starts the workers, since they read opt and base_env
// without a lock. Each worker draws case indexes from a shared atomic counter and stores what
// check returns in that case's own slot of results. check calls run_case and builds the failure
// report; main prints the reports in case order after all workers have joined.
extern char **environ;

namespace {

struct CaseFile {
	std::string name;
	std::string data;
};

// One case as the table states it. A stream or status the table does not mention keeps its
// default, so the case then expects empty output and status 0.
struct Case {
	std::string name;
	std::string path;  // table file
	int line = 0;      // line of the case's first line
	std::string command;
	std::vector<CaseFile> files;
	bool has_stdin = false;
	std::string in, out, err;
	int status = 0;
};

// The report stays empty for a case that passed.
struct Result {
	bool passed = false;
	std::string report;  // filled for failures
};

// Written by main alone while it is single-threaded, and only read after that.
struct Options {
	std::string vorn;        // binary under test
	std::string vorn_dir;    // its directory, put first in PATH
	std::vector<std::string> tables;
	std::vector<std::string> filters;
	int jobs = 0;
	double timeout = 20.0;
	bool keep = false;
	bool verbose = false;
	bool round_trip = false;    // run every program as vorn prints it back
	std::string real_dir;       // with --round-trip: the real vorn's directory
	std::string round_trip_log;
};

Options opt;

// ---------- table parsing ----------

bool table_error = false;

// Reports and carries on, so one run shows the errors of all tables. The flag it sets makes main
// count a failure even if every case passes. The attribute lets the compiler check the arguments
// against fmt.
__attribute__((format(printf, 3, 4)))
void parse_error(const std::string &path, int line, const char *fmt, ...)
{
	va_list ap;
	va_start(ap, fmt);
	std::fprintf(stderr, "%s:%d: ", path.c_str(), line);
	std::vfprintf(stderr, fmt, ap);
	std::fputc('\n', stderr);
	va_end(ap);
	table_error = true;
}

int hexval(char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	return -1;
}

// Decodes the escaped form: \n \t \r \\ \ooo \xHH; anything else is an error.
bool unescape(const std::string &s, std::string &out)
{
	for (size_t i = 0; i < s.size(); i++) {
		char c = s[i];
		if (c != '\\') {
			out += c;
			continue;
		}
		// A backslash as the last character has nothing to escape and is refused.
		if (++i == s.size())
			return false;
		c = s[i];
		switch (c) {
		case 'n': out += '\n'; break;
		case 't': out += '\t'; break;
		case 'r': out += '\r'; break;
		case '\\': out += '\\'; break;
		case 'x': {
			// Exactly two hex digits are needed: \x41 gives 'A', while \x4 at the end of the text
			// is refused.
			int h1 = i + 1 < s.size() ? hexval(s[i + 1]) : -1;
			int h2 = i + 2 < s.size() ? hexval(s[i + 2]) : -1;
			if (h1 < 0 || h2 < 0)
				return false;
			out += char(h1 * 16 + h2);
			i += 2;
			break;
		}
		default:
			if (c >= '0' && c <= '7') {
				int v = 0, n = 0;
				// Takes up to three octal digits: \101 gives 65, which is 'A', and in \1012 the 2
				// is ordinary text.
				while (n < 3 && i < s.size() && s[i] >= '0' && s[i] <= '7') {
					v = v * 8 + (s[i] - '0');
					i++, n++;
				}
				// The loop stopped one past the last digit and the for loop steps on again, so go
				// back one.
				i--;
				// Three digits can reach \777, which is 511 and does not fit a byte.
				if (v > 255)
					return false;
				out += char(v);
				break;
			}
			return false;
		}
	}
	return true;
}

// A stream line is PREFIX alone (empty line), PREFIX ' ' TEXT (TEXT and a
// newline) or PREFIX '\' [' ' TEXT] (escaped TEXT, no newline added).
// Returns 1 if the line carries this prefix, 0 if not, -1 on a malformed line.
int stream_line(const std::string &line, const char *prefix, std::string &dst)
{
	size_t n = std::strlen(prefix);
	if (line.compare(0, n, prefix) != 0)
		return 0;
	if (line.size() == n) {
		dst += '\n';
		return 1;
	}
	if (line[n] == ' ') {
		dst.append(line, n + 1, std::string::npos);
		dst += '\n';
		return 1;
	}
	if (line[n] == '\\') {
		// The prefix and a backslash alone add nothing, which lets a table name a stream and still
		// leave it empty.
		if (line.size() == n + 1)
			return 1;
		if (line[n + 1] != ' ')
			return -1;
		return unescape(line.substr(n + 2), dst) ? 1 : -1;
	}
	// Some other character follows the prefix, as in ">>", so the caller is free to read the line
	// in another way.
	return 0;
}

// Finds " => " outside shell quotes; npos if none.
size_t compact_split(const std::string &line)
{
	char quote = 0;
	for (size_t i = 0; i < line.size(); i++) {
		char c = line[i];
		if (quote) {
			// A backslash protects the next character inside double quotes and outside quotes, but
			// not inside single quotes, as in the shell.
			if (c == quote)
				quote = 0;
			else if (quote == '"' && c == '\\')
				i++;
		} else if (c == '\'' || c == '"') {
			quote = c;
		} else if (c == '\\') {
			i++;
		} else if (line.compare(i, 4, " => ") == 0) {
			return i;
		}
	}
	// An arrow that ends the line has no space after it, so the search above misses it.
	if (!quote && line.size() >= 3 && line.compare(line.size() - 3, 3, " =>") == 0)
		return line.size() - 3;
	return std::string::npos;
}

// Reads one table and appends its cases in order. A case is either a block, opened by "===" and
// closed by an empty line or by a line that cannot belong to it, or a single "COMMAND => OUTPUT"
// line. Errors are reported and reading goes on.
void parse_table(const std::string &file, std::vector<Case> &cases)
{
	// reports name tables relative to the source tree
	std::string root = VORN_SOURCE_DIR "/";
	std::string path = file.compare(0, root.size(), root) == 0 ? file.substr(root.size()) : file;
	std::ifstream in(file, std::ios::binary);
	if (!in) {
		parse_error(path, 0, "cannot open: %s", std::strerror(errno));
		return;
	}
	std::string line;
	int lineno = 0;
	bool in_block = false;
	bool in_file = false;
	Case cur;
	// "@also-with OPTIONS": every later case of the table runs a second
	// time with `vorn` meaning `vorn OPTIONS`
	std::string also;
	auto add = [&](const Case &c) {
		cases.push_back(c);
		if (also.empty())
			return;
		// With "@also-with -P" the twin's script begins by defining a shell function vorn that
		// runs `command vorn -P "$@"`. `command` skips functions, so the function does not call
		// itself. The twin keeps the line number, so FILE:LINE selects both.
		Case twin = c;
		twin.name += " [vorn " + also + "]";
		twin.command = "vorn() { command vorn " + also + " \"$@\"; }\n" + c.command;
		cases.push_back(twin);
	};
	// Closes the open block, if there is one, and stores its case. It clears in_block, so calling
	// it again with no block open does nothing.
	auto finish = [&]() {
		if (in_block) {
			if (cur.command.empty())
				parse_error(path, cur.line, "case '%s' has no '$' command line", cur.name.c_str());
			else
				add(cur);
		}
		in_block = in_file = false;
	};
	while (std::getline(in, line)) {
		lineno++;
		// Lets tables with CRLF line ends work; an expected carriage return at a line's end has to
		// be written as \r in the escaped form.
		if (!line.empty() && line.back() == '\r')
			line.pop_back();
		if (line.empty()) {
			finish();
			continue;
		}
		// Comments are skipped inside blocks too, without ending them. Stream text is not
		// affected, as its lines start with their prefix.
		if (line[0] == '#')
			continue;
		if (line.compare(0, 11, "@also-with ") == 0) {
			// The open block is stored first, so the new options apply only to the cases that
			// follow.
			finish();
			also = line.substr(11);
			continue;
		}
		if (line.compare(0, 4, "=== ") == 0 || line == "===") {
			finish();
			cur = Case();
			cur.path = path;
			cur.line = lineno;
			cur.name = line.size() > 4 ? line.substr(4) : "";
			if (cur.name.empty())
				parse_error(path, lineno, "case without a name");
			in_block = true;
			continue;
		}
		if (in_block) {
			int r;
			if (line[0] == '$' && (line.size() == 1 || line[1] == ' ')) {
				// Several '$' lines make one script, joined by newlines and given to a single
				// shell.
				if (!cur.command.empty())
					cur.command += '\n';
				if (line.size() > 2)
					cur.command += line.substr(2);
				in_file = false;
				continue;
			}
			if (line.compare(0, 5, "file ") == 0) {
				std::string name = line.substr(5);
				// Names are relative to the case's directory. The test for ".." is on the plain
				// text, so "a..b" is refused as well.
				if (name.empty() || name[0] == '/' || name.find("..") != std::string::npos)
					parse_error(path, lineno, "bad file name '%s'", name.c_str());
				cur.files.push_back({name, ""});
				in_file = true;
				continue;
			}
			// Data goes to the file named last. With no file open, cur.in merely serves as a place
			// to write, since the line is then reported as an error.
			if ((r = stream_line(line, "|", in_file ? cur.files.back().data : cur.in)) != 0) {
				if (!in_file)
					parse_error(path, lineno, "'|' line outside a 'file' section");
				else if (r < 0)
					parse_error(path, lineno, "bad escape or spacing");
				continue;
			}
			in_file = false;
			if ((r = stream_line(line, "<", cur.in)) != 0) {
				cur.has_stdin = true;
				if (r < 0)
					parse_error(path, lineno, "bad escape or spacing");
				continue;
			}
			if ((r = stream_line(line, "2>", cur.err)) != 0 ||
			    (r = stream_line(line, ">", cur.out)) != 0) {
				if (r < 0)
					parse_error(path, lineno, "bad escape or spacing");
				continue;
			}
			if (line[0] == '?' && line.size() > 2 && line[1] == ' ') {
				// The whole rest of the line must be a number from 0 to 255, the range of an exit
				// status, so "? 1x" is an error.
				char *end;
				long v = std::strtol(line.c_str() + 2, &end, 10);
				if (*end || v < 0 || v > 255)
					parse_error(path, lineno, "bad status '%s'", line.c_str() + 2);
				cur.status = int(v);
				continue;
			}
			finish();  // a line of another kind ends the block: try the compact form
		}
		size_t at = compact_split(line);
		if (at == std::string::npos) {
			parse_error(path, lineno, "not a case line: %s", line.c_str());
			continue;
		}
		Case c;
		c.path = path;
		c.line = lineno;
		c.command = line.substr(0, at);
		c.name = c.command;
		// "cmd => hi" expects "hi" and a newline. For "cmd =>" the line ends at at + 3, so the
		// expected output stays empty; with one space after the arrow it is a lone newline.
		if (at + 4 <= line.size())
			c.out = line.substr(at + 4) + "\n";
		add(c);
	}
	finish();
}

// ---------- running ----------

bool set_cloexec_nonblock(int fd)
{
	// Non-blocking, so that one stalled pipe cannot hold up the poll loop. Close-on-exec, so that
	// a shell another worker starts later does not keep a copy of the pipe.
	return fcntl(fd, F_SETFD, FD_CLOEXEC) == 0 &&
	       fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) == 0;
}

// FTW_DP marks a directory whose contents have been visited already. Returning 0 keeps the walk
// going after a failed delete.
int remove_entry(const char *path, const struct stat *, int type, struct FTW *)
{
	if (type == FTW_DP)
		rmdir(path);
	else
		unlink(path);
	return 0;
}

// Adds read, write and search rights for the owner to a directory and keeps its other mode bits.
int open_entry(const char *path, const struct stat *sb, int type, struct FTW *)
{
	if (type == FTW_D || type == FTW_DNR)
		chmod(path, (sb->st_mode & 07777) | S_IRWXU);
	return 0;
}

void remove_tree(const std::string &dir)
{
	// Rights come first, in a separate top-down walk, because entries cannot be deleted from a
	// directory without write permission, and the second walk reports a directory only after its
	// contents. FTW_PHYS keeps both from following symbolic links out of the tree.
	nftw(dir.c_str(), open_entry, 16, FTW_PHYS);
	nftw(dir.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

bool write_file(const std::string &path, const std::string &data)
{
	size_t slash = path.rfind('/');
	if (slash != std::string::npos) {
		// Creates the parent directories from the top down. Failures of mkdir are ignored, as most
		// parents exist already; a real problem shows up when fopen fails.
		for (size_t i = 0; i < slash; i++) {
			if (path[i] == '/' && i > 0)
				mkdir(path.substr(0, i).c_str(), 0755);
		}
		mkdir(path.substr(0, slash).c_str(), 0755);
	}
	FILE *f = std::fopen(path.c_str(), "wb");
	if (!f)
		return false;
	bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
	// The file is closed even after a short write, and the result of fclose counts because
	// buffered data may fail only then.
	return std::fclose(f) == 0 && ok;
}

// Monotonic time, so setting the system clock during a run does not move a case's deadline.
double now()
{
	struct timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	return ts.tv_sec + ts.tv_nsec / 1e9;
}

// Filled once by build_env; run_case copies it and adds what differs from case to case.
std::vector<std::string> base_env;

void build_env()
{
	// Settings of the caller that could change what a program prints, or that are set afresh below
	// or in run_case.
	static const char *const dropped[] = {
		"LANG", "LANGUAGE", "TZ", "POSIXLY_CORRECT", "AWKPATH", "AWKLIBPATH",
		"AWK_HASH", "AWKBUFSIZE", "AWKREADFUNC", "PATH", "PWD", "OLDPWD", "TMPDIR",
		"VORN_TESTS", "TMUX", "TMUX_TMPDIR",
	};
	for (char **e = environ; *e; e++) {
		std::string s = *e;
		std::string key = s.substr(0, s.find('='));
		bool drop = key.compare(0, 3, "LC_") == 0;
		for (const char *d : dropped)
			drop = drop || key == d;
		if (!drop)
			base_env.push_back(s);
	}
	base_env.push_back("LC_ALL=C");
	base_env.push_back("TZ=UTC");
	// where the cases' helpers are (tests/tty.sh)
	base_env.push_back("VORN_TESTS=" VORN_SOURCE_DIR "/tests");
	const char *path = getenv("PATH");
	std::string dirs = opt.vorn_dir + ":";
	if (opt.round_trip) {
		// the test tools beside the real vorn stay reachable
		dirs += opt.real_dir + ":";
		base_env.push_back("VORN_ROUND_TRIP_LOG=" + opt.round_trip_log);
	}
	base_env.push_back("PATH=" + dirs + (path ? path : "/usr/bin:/bin"));
}

// A runaway case is stopped rather than allowed to fill memory.
const size_t max_output = size_t(64) << 20;

// What came of one run. A setup_error means the command was not started, and then the other fields
// say nothing.
struct Run {
	std::string out, err;
	int status = -1;
	int signal = 0;
	bool timed_out = false;
	bool too_much = false;  // output beyond max_output
	std::string setup_error;
};

// True once the shell has exited; it stays unreaped, so its process group
// id cannot be reused while we kill what the case left behind.
bool shell_exited(pid_t pid)
{
	siginfo_t si;
	// With WNOHANG a shell that is still running leaves this at 0. An error from waitid counts as
	// exited, so the loops that wait on this function cannot go on for ever.
	si.si_pid = 0;
	int w;
	while ((w = waitid(P_PID, id_t(pid), &si, WEXITED | WNOWAIT | WNOHANG)) < 0 && errno == EINTR)
		;
	return w < 0 || si.si_pid == pid;
}

// Cases that show the program's own command line or the place of a message
// as such, which a printed program changes: --round-trip runs them as
// written.
bool runs_as_written(const Case &c)
{
	static const char *const names[] = {
		"PROCINFO at start-up",                                            // PROCINFO["argv"]
		"groups nested too deep for the engine are refused, not a crash",  // a message cut at a column
		"VORN_MSG_SRC adds the internal position",                         // greps for the place
	};
	for (const char *n : names)
		if (c.name == n)
			return true;
	return false;
}

// Runs one case from start to clean-up. Worker threads call it at the same time, so it keeps its
// state in locals and only reads the globals. Trouble in setting up is returned in setup_error.
Run run_case(const Case &c)
{
	Run r;
	const char *tmp = getenv("TMPDIR");
	std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/vorn-case-XXXXXX";
	// mkdtemp writes the chosen name over the X characters, so it needs a writable buffer that
	// ends in a zero byte.
	std::vector<char> dirbuf(tmpl.begin(), tmpl.end());
	dirbuf.push_back(0);
	if (!mkdtemp(dirbuf.data())) {
		r.setup_error = std::string("mkdtemp: ") + std::strerror(errno);
		return r;
	}
	std::string dir = dirbuf.data();
	for (const CaseFile &f : c.files) {
		if (!write_file(dir + "/" + f.name, f.data)) {
			r.setup_error = "cannot create " + f.name + ": " + std::strerror(errno);
			remove_tree(dir);
			return r;
		}
	}

	// Everything that allocates memory is done before fork. envp points into these strings, so env
	// must not change once envp is being filled.
	std::vector<std::string> env = base_env;
	if (opt.round_trip && runs_as_written(c))
		env.push_back("VORN_ROUND_TRIP_OFF=1");
	env.push_back("PWD=" + dir);
	env.push_back("TMPDIR=" + dir);
	std::vector<char *> envp;
	for (std::string &s : env)
		envp.push_back(s.data());
	envp.push_back(nullptr);
	const char *argv[] = {"sh", "-c", c.command.c_str(), nullptr};

	int pin[2] = {-1, -1}, pout[2], perr[2];
	if ((c.has_stdin && pipe(pin) < 0) || pipe(pout) < 0 || pipe(perr) < 0) {
		r.setup_error = std::string("pipe: ") + std::strerror(errno);
		remove_tree(dir);
		return r;
	}
	pid_t pid = fork();
	if (pid == 0) {
		// only async-signal-safe calls until exec
		setpgid(0, 0);
		// main ignores SIGPIPE, and an ignored signal stays ignored across exec. Without the
		// reset, a command writing to a closed pipe would get an error where it normally gets the
		// signal.
		signal(SIGPIPE, SIG_DFL);
		// A case without '<' lines reads end of file at once and cannot wait for the terminal.
		int in = c.has_stdin ? pin[0] : open("/dev/null", O_RDONLY);
		if (chdir(dir.c_str()) < 0 || in < 0)
			_exit(126);
		dup2(in, 0);
		dup2(pout[1], 1);
		dup2(perr[1], 2);
		// The fork may have copied pipe ends that belong to other workers. Held open here, they
		// would delay the end of file those workers wait for.
		for (int fd = 3; fd < 256; fd++)
			close(fd);
		execve("/bin/sh", const_cast<char **>(argv), envp.data());
		_exit(127);
	}
	if (pid < 0) {
		r.setup_error = std::string("fork: ") + std::strerror(errno);
		remove_tree(dir);
		return r;
	}
	setpgid(pid, pid);  // also here, so the group exists before any kill
	// While the parent held these write ends, reading would not come to an end of file even after
	// the case was gone.
	close(pout[1]);
	close(perr[1]);
	int fin = -1;
	if (c.has_stdin) {
		close(pin[0]);
		fin = pin[1];
		set_cloexec_nonblock(fin);
	}
	set_cloexec_nonblock(pout[0]);
	set_cloexec_nonblock(perr[0]);
	int fout = pout[0], ferr = perr[0];
	size_t in_off = 0;
	// Input that is given but empty: closing now gives the command its end of file, since the loop
	// below closes the pipe only after a write.
	if (fin >= 0 && c.in.empty()) {
		close(fin);
		fin = -1;
	}

	double deadline = now() + opt.timeout;
	char buf[65536];
	// Serves all three pipes together. Writing the whole input first could deadlock, with the case
	// blocked on full output and the runner on full input.
	while ((fout >= 0 || ferr >= 0) && !r.too_much) {
		struct pollfd pfd[3];
		int n = 0;
		int iout = -1, ierr = -1, iin = -1;
		if (fout >= 0) { iout = n; pfd[n++] = {fout, POLLIN, 0}; }
		if (ferr >= 0) { ierr = n; pfd[n++] = {ferr, POLLIN, 0}; }
		if (fin >= 0) { iin = n; pfd[n++] = {fin, POLLOUT, 0}; }
		double left = deadline - now();
		if (left <= 0) {
			r.timed_out = true;
			break;
		}
		// Waits at most 200 ms, so that an exited shell is noticed while its children stay silent.
		// The added 1 makes a remainder below a millisecond wait and not spin.
		int pr = poll(pfd, n, std::min(int(left * 1000) + 1, 200));
		if (pr < 0 && errno != EINTR)
			break;
		if (pr == 0 && shell_exited(pid))
			kill(-pid, SIGKILL);  // background children still hold the output open
		// Covers both the quiet interval and an interrupted poll; the next turn tests the deadline
		// again.
		if (pr <= 0)
			continue;
		auto drain = [&](int idx, int &fd, std::string &dst) {
			// POLLHUP counts as readable, because data may still be in the pipe and the end is
			// known only when read returns 0.
			if (idx < 0 || !(pfd[idx].revents & (POLLIN | POLLHUP | POLLERR)))
				return;
			ssize_t k = read(fd, buf, sizeof buf);
			// Each stream has its own limit, tested before the append, so neither string grows
			// beyond max_output.
			if (k > 0 && dst.size() + size_t(k) > max_output) {
				r.too_much = true;
				close(fd);
				fd = -1;
			} else if (k > 0)
				dst.append(buf, size_t(k));
			else if (k == 0 || (errno != EAGAIN && errno != EINTR)) {
				close(fd);
				fd = -1;
			}
		};
		drain(iout, fout, r.out);
		drain(ierr, ferr, r.err);
		if (iin >= 0 && (pfd[iin].revents & (POLLOUT | POLLERR | POLLHUP))) {
			ssize_t k = write(fin, c.in.data() + in_off, c.in.size() - in_off);
			if (k > 0)
				in_off += size_t(k);
			// Closing after the last byte gives the command its end of file. A command that stops
			// reading early causes EPIPE, which just ends the feeding and is not a failure of the
			// case.
			if ((k < 0 && errno != EAGAIN && errno != EINTR) || in_off == c.in.size()) {
				close(fin);
				fin = -1;
			}
		}
	}
	if (fin >= 0)
		close(fin);
	if (fout >= 0)
		close(fout);
	if (ferr >= 0)
		close(ferr);

	// The outputs may close before the shell ends, for instance when it redirects them, so the
	// deadline is enforced here as well.
	while (!shell_exited(pid)) {
		if (!r.too_much && now() > deadline)
			r.timed_out = true;
		if (r.timed_out || r.too_much)
			kill(-pid, SIGKILL);
		usleep(1000);
	}
	// Ends background processes still in the group. It has to come before waitpid, while the
	// unreaped shell still reserves the group's id.
	kill(-pid, SIGKILL);
	int ws = 0;
	while (waitpid(pid, &ws, 0) < 0 && errno == EINTR)
		;
	if (WIFEXITED(ws))
		r.status = WEXITSTATUS(ws);
	else if (WIFSIGNALED(ws)) {
		r.signal = WTERMSIG(ws);
		// The shell's own convention: death by SIGKILL, signal 9, becomes 137, so a table can
		// expect it with "? 137".
		r.status = 128 + r.signal;
	}
	if (opt.keep)
		std::fprintf(stderr, "kept %s for %s\n", dir.c_str(), c.name.c_str());
	else
		remove_tree(dir);
	return r;
}

// ---------- reporting ----------

bool plain_line(const std::string &s)
{
	// True if the line can stand in a table unescaped. Blanks at the end are refused because a
	// reader would not see them.
	for (unsigned char ch : s)
		if ((ch < 0x20 && ch != '\t') || ch >= 0x7f)
			return false;
	return !(!s.empty() && (s.back() == ' ' || s.back() == '\t'));
}

// The reverse of unescape for what it writes: a hex escape has two digits each time, as unescape
// demands.
std::string escape(const std::string &s)
{
	std::string o;
	char tmp[8];
	for (unsigned char ch : s) {
		switch (ch) {
		case '\n': o += "\\n"; break;
		case '\t': o += "\\t"; break;
		case '\r': o += "\\r"; break;
		case '\\': o += "\\\\"; break;
		default:
			if (ch < 0x20 || ch >= 0x7f) {
				std::snprintf(tmp, sizeof tmp, "\\x%02x", ch);
				o += tmp;
			} else {
				o += char(ch);
			}
		}
	}
	return o;
}

// Most lines shown of one stream; table_lines replaces the rest with a count of bytes.
const size_t max_shown = 2000;

// Renders a stream as table lines, so a failure shows exactly what to paste.
std::vector<std::string> table_lines(const std::string &data, const std::string &prefix)
{
	std::vector<std::string> lines;
	size_t pos = 0;
	while (pos < data.size()) {
		if (lines.size() == max_shown) {
			lines.push_back("... (" + std::to_string(data.size() - pos) + " more bytes)");
			break;
		}
		size_t nl = data.find('\n', pos);
		if (nl == std::string::npos) {
			lines.push_back(prefix + "\\ " + escape(data.substr(pos)));
			break;
		}
		std::string l = data.substr(pos, nl - pos);
		if (l.empty())
			lines.push_back(prefix);
		else if (plain_line(l))
			lines.push_back(prefix + " " + l);
		else
			lines.push_back(prefix + "\\ " + escape(l + "\n"));
		pos = nl + 1;
	}
	return lines;
}

// Line diff by longest common subsequence; '-' expected, '+' actual.
void diff_lines(const std::vector<std::string> &a, const std::vector<std::string> &b, std::string &o)
{
	const size_t limit = 200;
	size_t shown = 0;
	auto emit = [&](char tag, const std::string &l) {
		// Counts lines past the limit too, so that the closing note can say how many were left
		// out.
		if (shown++ < limit)
			o += std::string("    ") + tag + " " + l + "\n";
	};
	size_t n = a.size(), m = b.size();
	// Bounds the memory of the table below. 2000 lines against 2000 still fit; 2001 against 2001
	// are listed in full, first expected and then actual.
	if (n * m > 4000000) {
		for (const std::string &l : a) emit('-', l);
		for (const std::string &l : b) emit('+', l);
	} else {
		// L[i][j] is the length of the longest common subsequence of a from i and b from j. It is
		// filled from the end, so the walk below can go forwards.
		std::vector<std::vector<unsigned>> L(n + 1, std::vector<unsigned>(m + 1, 0));
		for (size_t i = n; i-- > 0;)
			for (size_t j = m; j-- > 0;)
				L[i][j] = a[i] == b[j] ? L[i + 1][j + 1] + 1 : std::max(L[i + 1][j], L[i][j + 1]);
		size_t i = 0, j = 0;
		while (i < n || j < m) {
			if (i < n && j < m && a[i] == b[j]) {
				emit(' ', a[i]);
				i++, j++;
			} else if (i < n && (j == m || L[i + 1][j] >= L[i][j + 1])) {
				// A tie drops the expected line first, so a changed line shows as '-' followed by
				// '+'.
				emit('-', a[i++]);
			} else {
				emit('+', b[j++]);
			}
		}
	}
	if (shown > limit)
		o += "    ... " + std::to_string(shown - limit) + " more lines\n";
}

void diff_stream(const char *what, const std::string &prefix, const std::string &want,
                 const std::string &got, std::string &o)
{
	if (want == got)
		return;
	o += std::string("  ") + what + " differs (- expected, + actual):\n";
	std::vector<std::string> a = table_lines(want, prefix), b = table_lines(got, prefix);
	// An empty stream has no lines, so this stands in to show which side had nothing.
	if (a.empty())
		a.push_back("(empty)");
	if (b.empty())
		b.push_back("(empty)");
	diff_lines(a, b, o);
}

// Runs a case and collects every difference in o; the case passes only if o stays empty.
Result check(const Case &c)
{
	Result res;
	Run r = run_case(c);
	std::string o;
	if (!r.setup_error.empty()) {
		o += "  setup failed: " + r.setup_error + "\n";
	} else {
		if (r.timed_out)
			o += "  timed out after " + std::to_string(int(opt.timeout)) + " s\n";
		if (r.too_much)
			o += "  stopped: more than " + std::to_string(max_output >> 20) + " MiB of output\n";
		if (opt.round_trip) {
			// A printed program has its text at other lines, so places are cut from both sides
			// before they are compared.
			diff_stream("stdout", ">", without_places(c.out), without_places(r.out), o);
			diff_stream("stderr", "2>", without_places(c.err), without_places(r.err), o);
		} else {
			diff_stream("stdout", ">", c.out, r.out, o);
			diff_stream("stderr", "2>", c.err, r.err, o);
		}
		// After a timeout the status only reflects the runner's own kill, so it is not reported.
		if (!r.timed_out && r.status != c.status) {
			o += "  status: expected " + std::to_string(c.status) + ", got " + std::to_string(r.status);
			if (r.signal)
				o += std::string(" (killed by signal ") + std::to_string(r.signal) + ", " + strsignal(r.signal) + ")";
			o += "\n";
		}
	}
	res.passed = o.empty();
	if (!res.passed) {
		res.report = "FAIL " + c.name + " (" + c.path + ":" + std::to_string(c.line) + ")\n";
		// Written with "$ " before each line, as in a table, so the command can be pasted back.
		std::istringstream cmd(c.command);
		std::string l;
		while (std::getline(cmd, l))
			res.report += "  $ " + l + "\n";
		res.report += o;
	}
	return res;
}

bool selected(const Case &c)
{
	// One matching filter is enough, and no filter selects everything. For a path without a slash,
	// rfind gives npos and adding 1 wraps to 0, so base is the whole path.
	if (opt.filters.empty())
		return true;
	std::string base = c.path.substr(c.path.rfind('/') + 1);
	std::string stem = base.substr(0, base.rfind('.'));
	std::string where = base + ":" + std::to_string(c.line);
	for (const std::string &f : opt.filters)
		if (c.name.find(f) != std::string::npos || f == base || f == stem || f == where)
			return true;
	return false;
}

void usage()
{
	std::fputs(
		"usage: vorn_tests [options] [FILTER | TABLE.t]...\n"
		"  --vorn PATH     binary under test (default: vorn beside vorn_tests)\n"
		"  --cases DIR     directory of *.t tables (default: the source tree's tests/cases)\n"
		"  -j N            parallel jobs (default: number of processors)\n"
		"  --timeout SEC   per-case time limit (default 20)\n"
		"  --keep          keep each case's directory\n"
		"  -v              list every case run\n"
		"  --round-trip    run each program as vorn -o prints it back (round_trip/vorn)\n"
		"A FILTER selects cases whose name contains it, or a table by file name\n"
		"(smoke.t or smoke), or one case by FILE:LINE (smoke.t:3).\n",
		stderr);
}

std::string dirname_of(const std::string &p)
{
	size_t s = p.rfind('/');
	return s == std::string::npos ? "." : p.substr(0, s);
}

std::string absolute(const std::string &p)
{
	if (!p.empty() && p[0] == '/')
		return p;
	char cwd[4096];
	if (!getcwd(cwd, sizeof cwd))
		return p;
	return std::string(cwd) + "/" + p;
}

}  // namespace

int main(int argc, char **argv)
{
	std::string cases_dir = VORN_SOURCE_DIR "/tests/cases";
	for (int i = 1; i < argc; i++) {
		std::string a = argv[i];
		// Takes the next argument as the option's value and moves i past it. If there is none, the
		// program ends with status 2.
		auto value = [&]() -> std::string {
			if (i + 1 >= argc) {
				usage();
				std::exit(2);
			}
			return argv[++i];
		};
		if (a == "--vorn")
			opt.vorn = value();
		else if (a == "--cases")
			cases_dir = value();
		else if (a == "-j")
			opt.jobs = std::atoi(value().c_str());
		else if (a == "--timeout")
			opt.timeout = std::atof(value().c_str());
		else if (a == "--keep")
			opt.keep = true;
		else if (a == "-v")
			opt.verbose = true;
		else if (a == "--round-trip")
			opt.round_trip = true;
		else if (a == "-h" || a == "--help") {
			usage();
			return 0;
		} else if (a.size() > 2 && a.compare(a.size() - 2, 2, ".t") == 0 && access(a.c_str(), R_OK) == 0)
			opt.tables.push_back(a);
		else if (!a.empty() && a[0] == '-') {
			usage();
			return 2;
		} else
			opt.filters.push_back(a);
	}
	if (opt.vorn.empty()) {
		char self[4096];
		ssize_t k = readlink("/proc/self/exe", self, sizeof self - 1);
		// readlink adds no zero byte, so the string is built from the length it returns. If the
		// link cannot be read, argv[0] has to do.
		std::string me = k > 0 ? std::string(self, size_t(k)) : absolute(argv[0]);
		opt.vorn = dirname_of(me) + (opt.round_trip ? "/round_trip/vorn" : "/vorn");
	}
	// Cases run in directories of their own, where a relative path or PATH entry would point
	// elsewhere.
	opt.vorn = absolute(opt.vorn);
	if (access(opt.vorn.c_str(), X_OK) != 0) {
		std::fprintf(stderr, "vorn_tests: no executable %s\n", opt.vorn.c_str());
		return 2;
	}
	opt.vorn_dir = dirname_of(opt.vorn);
	if (opt.round_trip) {
		opt.real_dir = dirname_of(opt.vorn_dir);
		const char *tmp = getenv("TMPDIR");
		std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/vorn-round-trip-XXXXXX";
		std::vector<char> buf(tmpl.begin(), tmpl.end());
		buf.push_back(0);
		int fd = mkstemp(buf.data());
		if (fd < 0) {
			std::fprintf(stderr, "vorn_tests: mkstemp: %s\n", std::strerror(errno));
			return 2;
		}
		close(fd);
		opt.round_trip_log = buf.data();
	}
	// atoi gives 0 for text that is not a number, so a bad -j value also ends in the default. max
	// covers a sysconf that fails with -1.
	if (opt.jobs <= 0)
		opt.jobs = int(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
	if (opt.timeout <= 0)
		opt.timeout = 20;

	// Tables named on the command line replace the directory scan.
	if (opt.tables.empty()) {
		DIR *d = opendir(cases_dir.c_str());
		if (!d) {
			std::fprintf(stderr, "vorn_tests: cannot read %s: %s\n", cases_dir.c_str(), std::strerror(errno));
			return 2;
		}
		while (struct dirent *e = readdir(d)) {
			std::string n = e->d_name;
			if (n.size() > 2 && n.compare(n.size() - 2, 2, ".t") == 0)
				opt.tables.push_back(cases_dir + "/" + n);
		}
		closedir(d);
		// readdir promises no order; sorting keeps the reports in the same order from run to run.
		std::sort(opt.tables.begin(), opt.tables.end());
	}

	std::vector<Case> all, cases;
	for (const std::string &t : opt.tables)
		parse_table(t, all);
	for (Case &c : all)
		if (selected(c))
			cases.push_back(std::move(c));

	// Set before the threads start: a case that exits without reading its input would otherwise
	// kill the runner on the next write.
	signal(SIGPIPE, SIG_IGN);
	build_env();
	// Sized in advance, so the workers write to separate elements and the vector is not moved
	// under them.
	std::vector<Result> results(cases.size());
	std::atomic<size_t> next{0};
	std::vector<std::thread> pool;
	for (int t = 0; t < opt.jobs && size_t(t) < cases.size(); t++)
		pool.emplace_back([&]() {
			// The atomic increment gives each index to one worker only, and a worker that finishes
			// a short case goes straight on to the next.
			for (size_t i; (i = next++) < cases.size();)
				results[i] = check(cases[i]);
		});
	for (std::thread &t : pool)
		t.join();

	size_t passed = 0, failed = 0;
	for (size_t i = 0; i < cases.size(); i++) {
		if (results[i].passed) {
			passed++;
			if (opt.verbose)
				std::printf("ok   %s (%s:%d)\n", cases[i].name.c_str(), cases[i].path.c_str(), cases[i].line);
		} else {
			failed++;
			std::fputs(results[i].report.c_str(), stdout);
		}
	}
	// Adds one failure however many errors were reported, enough to make the exit status 1.
	if (table_error) {
		std::printf("errors in the case tables (see above)\n");
		failed++;
	}
	// A mistyped filter would otherwise look like a run in which everything passed.
	if (!opt.filters.empty() && cases.empty()) {
		std::printf("no case matches the filters\n");
		failed++;
	}
	if (opt.round_trip) {
		std::string log;
		FILE *f = std::fopen(opt.round_trip_log.c_str(), "r");
		if (f != nullptr) {
			char b[4096];
			size_t k;
			while ((k = std::fread(b, 1, sizeof b, f)) > 0)
				log.append(b, k);
			std::fclose(f);
		}
		std::remove(opt.round_trip_log.c_str());
		// The lines hold a hash of the printed program, so equal programs fall together: three
		// runs of one program count as 3 runs and 1 distinct.
		std::set<std::string> distinct;
		size_t runs = 0, includes = 0, messages = 0;
		std::istringstream ls(log);
		for (std::string l; std::getline(ls, l);) {
			if (l.compare(0, 3, "ok ") == 0) {
				runs++;
				distinct.insert(l);
			} else if (l.compare(0, 8, "include ") == 0) {
				includes++;
			} else {
				messages++;
			}
		}
		std::printf("round trip: %zu runs of %zu distinct programs printed back; run as written: %zu with "
		            "included files, %zu whose parse messages name their own text\n",
		            runs, distinct.size(), includes, messages);
	}
	std::printf("%zu passed, %zu failed\n", passed, failed);
	return failed ? 1 : 0;
}
