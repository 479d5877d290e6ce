// redirect.cpp: the list of open redirections (output files, command
// pipes, input files and commands), close, the flushing and closing of all
// output, and getline from a redirection.
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "io/io.h"
#include "io/field.h"
#include "io/vornmisc.h"
#include "values/stack.h"
#include "values/node.h"
#include "values/msg.h"

// The default output methods, set by new_redirection and called through rp->output, so a wrapper
// can put its own in their place. The unlocked calls skip the stream's lock and therefore need a
// stream that no other thread is using.
size_t default_output_write(const void *buf, size_t size, size_t count, FILE *fp, void *)
{
	return fwrite_unlocked(buf, size, count, fp);
}

int default_output_flush(FILE *fp, void *)
{
	return fflush_unlocked(fp);
}

int default_output_error(FILE *fp, void *)
{
	return ferror_unlocked(fp);
}

namespace {

// Newest first; the tail is the least recently opened.
redirection *red_head = nullptr;
// The record of a failed open, reused by the next new redirection.
redirection *spare_rp = nullptr;

int default_output_close(FILE *fp, void *)
{
	return fclose(fp);
}

// Writing a page at a time costs the kernel several times what 64 KB
// writes do.
constexpr size_t OUTPUT_BUFFER_SIZE = 64 * 1024;

// The library takes its own buffer size when given no buffer.
void use_file_buffer(redirection *rp)
{
	// setvbuf keeps this pointer, so the buffer has to live as long as the stream;
	// close_output_stream frees it. The call must come before the first write to the stream.
	rp->out_buffer = static_cast<char *>(emalloc(OUTPUT_BUFFER_SIZE, "redirect", "out_buffer"));
	(void) setvbuf(rp->output.fp, rp->out_buffer, _IOFBF, OUTPUT_BUFFER_SIZE);
}

// Closes through the record's own close method, so a wrapper's close is honoured. The null stream
// pointer left behind is what tells redirect() that the target has to be opened again.
int close_output_stream(redirection *rp)
{
	int status = rp->output.close(rp->output.fp, rp->output.opaque);
	int e = errno; // the callers report the close's failure
	rp->output.fp = nullptr;
	// Freed only after the close, which still writes out what the buffer holds. For a stream that
	// never got a buffer this frees a null pointer, which does nothing.
	free(rp->out_buffer);
	rp->out_buffer = nullptr;
	errno = e;
	return status;
}

} // namespace

void use_stdout_buffer()
{
	// Static because stdout is still flushed while the program exits, after the frame of this
	// function is long gone.
	static char buffer[OUTPUT_BUFFER_SIZE];
	(void) setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
}

namespace {

struct redir_kind {
	uint32_t flags;
	const char *op;
};

// The redirection type is the index into the table, so the rows must stay in the order of the
// redirect_ constants. Row 0 stands for no redirection and is never handed out.
const redir_kind *kind_of(int redirtype)
{
	static const redir_kind kinds[] = {
		{ 0, nullptr },
		{ RED_FILE | RED_WRITE, ">" },
		{ RED_FILE | RED_WRITE | RED_APPEND, ">>" },
		{ RED_PIPE | RED_WRITE, "|" },
		{ RED_PIPE | RED_READ, "|" },
		{ RED_FILE | RED_READ, "<" },
		{ RED_READ | RED_WRITE | RED_TWOWAY, "|&" },
	};
	if (redirtype <= redirect_none || redirtype > redirect_twoway)
		fatal("internal error line %d, file: %s", __LINE__, __FILE_NAME__);
	return &kinds[redirtype];
}

// popen knows no binary mode.
const char *pipe_mode(const char *mode)
{
	return mode[0] == 'r' ? "r" : "w";
}

bool is_std_stream(const FILE *fp)
{
	return fp == stdout || fp == stderr;
}

// Takes the record off the list without freeing it: redirect() links it in again at the head,
// close_redirection frees it.
void unlink_redirection(redirection *rp)
{
	if (rp->prev != nullptr)
		rp->prev->next = rp->next;
	else
		red_head = rp->next;
	if (rp->next != nullptr)
		rp->next->prev = rp->prev;
	rp->prev = rp->next = nullptr;
}

void link_at_head(redirection *rp)
{
	rp->prev = nullptr;
	rp->next = red_head;
	if (red_head != nullptr)
		red_head->prev = rp;
	red_head = rp;
}

// Finds a record by name and kind, null when there is none. Names are compared by length and
// bytes, so a name with a zero byte inside still matches in full.
redirection *search_list(const char *str, size_t len, uint32_t tflag, bool output_file)
{
	for (redirection *rp = red_head; rp != nullptr; rp = rp->next) {
		if (rp->name_len != len || memcmp(rp->name, str, len) != 0)
			continue;
		// State bits gained after opening are left out of the comparison: a file opened with `>'
		// that turned out to be a terminal also carries RED_NOBUF and must still match.
		// RED_TEMP_CLOSED is not masked, so a file closed for want of descriptors is found by the
		// next test.
		if ((rp->flags & ~(RED_NOBUF | RED_EOF | RED_PTY)) == tflag)
			return rp;
		// For output files `>' and `>>' count as the same target: after `>' on a name, a `>>' on
		// it gets the same record and stream, not a second stream with its own buffer and
		// position.
		if (output_file && (rp->flags & (RED_FILE | RED_WRITE)) == (tflag & (RED_FILE | RED_WRITE))) {
			if (do_lint() && (rp->flags & RED_APPEND) != (tflag & RED_APPEND))
				lintwarn("unnecessary mixing of `>' and `>>' for file `%.*s'",
				         static_cast<int>(len), rp->name);
			return rp;
		}
	}
	return nullptr;
}

// Fills in a record that is not yet on the list. It stays in spare_rp until redirect() has opened
// it, so after a failed open the next call takes it over and frees the old name.
redirection *new_redirection(const char *str, size_t len, uint32_t tflag)
{
	redirection *rp = spare_rp;
	if (rp != nullptr)
		free(rp->name);
	else
		rp = static_cast<redirection *>(emalloc(sizeof(redirection), "redirect", "rp"));
	// Clears the streams, flags and links of a reused record; the loop in redirect() opens only
	// while both stream pointers are null.
	memset(rp, 0, sizeof *rp);
	// popen and the open calls need a terminated string, and `str' is given only by length.
	// output.name shares this copy, so it is freed once, through rp->name.
	char *copy = static_cast<char *>(emalloc(len + 1, "redirect", "newstr"));
	memcpy(copy, str, len);
	copy[len] = '\0';
	rp->name = copy;
	rp->name_len = len;
	rp->flags = tflag;
	rp->output.name = copy;
	rp->output.write = default_output_write;
	rp->output.flush = default_output_flush;
	rp->output.error = default_output_error;
	rp->output.close = default_output_close;
	rp->pid = -1;
	spare_rp = rp;
	return rp;
}

// Each wrapper is asked before one takes control, so a conflict between two ends the run before
// either has touched the stream. A wrapper that fails to take control brings only a warning.
void offer_output_wrappers(redirection *rp)
{
	output_wrapper_entry *chosen = nullptr;
	for (output_wrapper_entry *w = output_wrapper_list; w != nullptr; w = w->next) {
		if (!w->can_take_file(&rp->output))
			continue;
		if (chosen != nullptr)
			fatal("output wrapper `%s' conflicts with previously installed output wrapper `%s'",
			      w->name, chosen->name);
		chosen = w;
	}
	if (chosen != nullptr && !chosen->take_control_of(&rp->output))
		warning("output wrapper `%s' failed to open `%s'", chosen->name, rp->name);
}

// The command's wait status as close() reports it; -1 stays -1.
int pipe_status(int wstatus)
{
	return wstatus == -1 ? -1 : normalize_exit_status(wstatus);
}

void open_output_pipe(redirection *rp, int extfd)
{
	// popen makes its own descriptor and cannot use one handed in. The stream stays null, and
	// redirect() answers null for it.
	if (extfd >= 0) {
		warning("get_file cannot create pipe `%s' with fd %d", rp->name, extfd);
		return;
	}
	(void) flush_all_streams();
	restore_mode(fileno(stdin));
	// An ignored signal stays ignored in a program started by exec, so the default is put back for
	// the command, which then dies of a broken pipe as usual. Afterwards this process ignores the
	// signal again and sees a failed write as EPIPE.
	signal(SIGPIPE, SIG_DFL);
	FILE *fp = popen(rp->name, pipe_mode(binary_mode_string("w")));
	if (fp == nullptr)
		fatal("can't open pipe `%s' for output (%s)", rp->name, strerror(errno));
	signal(SIGPIPE, SIG_IGN);
	set_close_on_exec(fileno(fp), rp->name, "pipe", "to");
	rp->output.fp = fp;
	rp->flags |= RED_NOBUF;
}

// Starts the command and reads it through an input_buffer on the descriptor of popen's stream. The
// stream itself is kept in input_stream only because pclose needs it to collect the command's
// status.
void open_input_pipe(redirection *rp, int extfd)
{
	if (extfd >= 0) {
		warning("get_file cannot create pipe `%s' with fd %d", rp->name, extfd);
		return;
	}
	restore_mode(fileno(stdin));
	signal(SIGPIPE, SIG_DFL);
	FILE *fp = popen(rp->name, pipe_mode(binary_mode_string("r")));
	// Saved at once, since the calls that follow may change errno before the message below is
	// made.
	int e = errno;
	if ((BINMODE & 1) != 0)
		(void) set_binary_mode(fileno(stdin), BINARY_MODE);
	signal(SIGPIPE, SIG_IGN);
	if (fp != nullptr) {
		set_close_on_exec(fileno(fp), rp->name, "pipe", "from");
		input_buffer *iop = iop_finish(iop_alloc(fileno(fp), rp->name, 0));
		if (iop->valid) {
			rp->input = iop;
			rp->input_stream = fp;
		} else {
			if (!do_traditional() && iop->error_code != 0)
				set_ERRNO_from_errno(iop->error_code);
			pclose(fp);
			// pclose has already closed this descriptor, so the buffer must not hold on to its
			// number.
			iop->public_.fd = INVALID_HANDLE;
			(void) close_input_buffer(iop);
		}
	}
	if (rp->input == nullptr)
		fatal("can't open pipe `%s' for input (%s)", rp->name, strerror(e));
}

// Answers false for a directory (*errflg set): nothing more to try.
bool open_input_file(redirection *rp, int extfd, int *errflg)
{
	int fd = extfd >= 0 ? extfd : open_file_or_special(rp->name, binary_mode_string("r"));
	int e = errno;
	if (fd == INVALID_HANDLE && e == EISDIR) {
		if (errflg != nullptr)
			*errflg = EISDIR;
		return false;
	}
	// A failed open goes through iop_alloc and iop_finish as well, with the error passed along;
	// iop->valid decides, not the descriptor.
	input_buffer *iop = iop_finish(iop_alloc(fd, rp->name, fd == INVALID_HANDLE ? e : 0));
	if (iop->valid) {
		rp->input = iop;
		return true;
	}
	e = fd == INVALID_HANDLE ? e : iop->error_code;
	if (!do_traditional() && iop->error_code != 0)
		set_ERRNO_from_errno(iop->error_code);
	(void) close_input_buffer(iop);
	// the caller reads the failure from errno, not from the close
	errno = e;
	// True with rp->input still null means an ordinary failure: redirect() looks at errno and
	// either frees a descriptor and tries again or gives up.
	return true;
}

// Two-way targets are opened only by a registered processor. As with the output wrappers, all are
// asked before one is used, and two that both accept the name end the run.
void open_two_way(redirection *rp, int extfd)
{
	if (extfd >= 0) {
		warning("get_file socket creation not supported on this platform for `%s' with fd %d",
		        rp->name, extfd);
		return;
	}
	two_way_processor_entry *chosen = nullptr;
	for (two_way_processor_entry *p = two_way_processor_list; p != nullptr; p = p->next) {
		if (!p->can_take_two_way(rp->name))
			continue;
		if (chosen != nullptr)
			fatal("two-way processor `%s' conflicts with previously installed two-way processor `%s'",
			      p->name, chosen->name);
		chosen = p;
	}
	if (chosen != nullptr) {
		// The buffer starts without a descriptor; the processor fills in its public part and the
		// output side, and only then is it finished.
		input_buffer *iop = iop_alloc(INVALID_HANDLE, rp->name, 0);
		if (chosen->take_control_of(rp->name, &iop->public_, &rp->output)) {
			rp->input = iop_finish(iop);
			return;
		}
		(void) close_input_buffer(iop);
		warning("two way processor `%s' failed to open `%s'", chosen->name, rp->name);
	}
	fatal("`|&' not supported");
}

// A stream on an open descriptor; the standard ones map to their streams.
FILE *stream_on(redirection *rp, int fd, const char *mode)
{
	// A second FILE on a standard descriptor would have a buffer of its own, and its output would
	// mix out of order with the standard stream's. is_std_stream later keeps these streams from
	// being closed or given a new buffer.
	if (fd == fileno(stdin))
		return stdin;
	if (fd == fileno(stdout))
		return stdout;
	if (fd == fileno(stderr))
		return stderr;
	// A descriptor already in append mode, such as one handed in, gets a stream mode that agrees
	// with it.
	int fl = fcntl(fd, F_GETFL);
	if (fl != -1 && (fl & O_APPEND) != 0)
		mode = binary_mode_string("a");
	set_close_on_exec(fd, rp->name, "file", "");
	FILE *fp = fdopen(fd, mode);
	rp->mode = mode;
	// Without a stream nobody else would close the descriptor. errno is kept because redirect()
	// tests it for a lack of descriptors and reports it.
	if (fp == nullptr) {
		int e = errno;
		close(fd);
		errno = e;
	}
	return fp;
}

bool is_nonfatal_name(const char *name)
{
	return in_PROCINFO("NONFATAL", nullptr, nullptr) != nullptr
	       || in_PROCINFO(name, "NONFATAL", nullptr) != nullptr;
}

} // namespace

input_parser_entry *input_parser_list = nullptr;
output_wrapper_entry *output_wrapper_list = nullptr;
two_way_processor_entry *two_way_processor_list = nullptr;

namespace {
// Each tail points at the null link that ends its list, at first the list head itself. Registering
// is then one store with no walk, and entries keep the order they came in. The entries are linked,
// not copied, so they must outlive the lists.
input_parser_entry **input_parser_tail = &input_parser_list;
output_wrapper_entry **output_wrapper_tail = &output_wrapper_list;
two_way_processor_entry **two_way_processor_tail = &two_way_processor_list;
} // namespace

void register_input_parser(input_parser_entry *ip)
{
	if (ip == nullptr)
		fatal("register_input_parser: received NULL pointer");
	ip->next = nullptr;
	*input_parser_tail = ip;
	input_parser_tail = &ip->next;
}

void register_output_wrapper(output_wrapper_entry *wrapper)
{
	if (wrapper == nullptr)
		fatal("register_output_wrapper: received NULL pointer");
	wrapper->next = nullptr;
	*output_wrapper_tail = wrapper;
	output_wrapper_tail = &wrapper->next;
}

void register_output_processor(two_way_processor_entry *processor)
{
	if (processor == nullptr)
		fatal("register_output_processor: received NULL pointer");
	processor->next = nullptr;
	*two_way_processor_tail = processor;
	two_way_processor_tail = &processor->next;
}

// ---------------------------------------------------------------- opening

// The usual case, a print to the target the last one opened or used, is
// the head of the list with exactly this kind and an open stream; else null.
static inline redirection *open_head_for(const char *str, size_t len, uint32_t tflag)
{
	redirection *head = red_head;
	if (head != nullptr && (head->flags & ~(RED_NOBUF | RED_EOF | RED_PTY)) == tflag && head->name_len == len
	    && (head->output.fp != nullptr || head->input != nullptr) && memcmp(head->name, str, len) == 0)
		return head;
	return nullptr;
}

// Answers the record for a target, opening it if needed, or null on failure with the error in
// *errflg where one is known. The target is looked up first, and only a record with neither stream
// open enters the loop.
redirection *redirect(const char *str, size_t len, bool not_string, int redirtype,
                      int *errflg, int extfd, bool failure_fatal)
{
	if (do_sandbox())
		fatal("redirection not allowed in sandbox mode");
	const redir_kind *k = kind_of(redirtype);
	const uint32_t tflag = k->flags;
	if (do_lint() && not_string)
		lintwarn("expression in `%s' redirection is a number", k->op);
	if (str == nullptr || len == 0)
		fatal("expression for `%s' redirection has null string value", k->op);
	if (do_lint() && len == 1 && (str[0] == '0' || str[0] == '1'))
		lintwarn("filename `%.*s' for `%s' redirection may be result of logical expression",
		         static_cast<int>(len), str, k->op);

	redirection *head = open_head_for(str, len, tflag);
	if (head != nullptr)
		return head;

	const bool output_file = redirtype == redirect_output || redirtype == redirect_append;
	redirection *rp = search_list(str, len, tflag, output_file);
	const bool is_new = rp == nullptr;
	if (is_new)
		rp = new_redirection(str, len, tflag);

	// A second round comes only after close_one_file has freed a descriptor; otherwise a round
	// ends with a stream open or returns.
	while (rp->output.fp == nullptr && rp->input == nullptr) {
		// An input file read to its end was closed by do_getline_redir but keeps its record.
		// Handing it back unopened makes further getlines answer 0; opening it again would start
		// over from the first line until close() is called.
		if (!is_new && (rp->flags & RED_EOF) != 0)
			return rp;
		errno = 0;
		const char *mode = nullptr;
		switch (redirtype) {
		case redirect_output:
			mode = binary_mode_string("w");
			// The file was closed only to free its descriptor, so a second "w" would wipe out what
			// was written so far. "wb" becomes "ab" and "w" becomes "a".
			if ((rp->flags & RED_TEMP_CLOSED) != 0)
				mode = rp->mode != nullptr && rp->mode[1] == 'b' ? "ab" : "a";
			break;
		case redirect_append:
			mode = binary_mode_string("a");
			break;
		case redirect_pipe:
			open_output_pipe(rp, extfd);
			if (rp->output.fp == nullptr)
				return nullptr;
			break;
		case redirect_pipein:
			open_input_pipe(rp, extfd);
			if (rp->input == nullptr)
				return nullptr;
			break;
		case redirect_input:
			if (!open_input_file(rp, extfd, errflg))
				return nullptr;
			break;
		case redirect_twoway:
			open_two_way(rp, extfd);
			if (rp->input == nullptr && rp->output.fp == nullptr)
				return nullptr;
			break;
		}

		if (mode != nullptr) {
			rp->output.mode = mode;
			errno = 0;
			int fd = extfd >= 0 ? extfd : open_file_or_special(rp->name, mode);
			if (fd != INVALID_HANDLE) {
				rp->output.fp = stream_on(rp, fd, mode);
				// A terminal gets no large buffer, so its output is not held back until 64 KB have
				// gathered. Standard streams keep the buffer they have.
				if (rp->output.fp != nullptr && isatty(fileno(rp->output.fp)))
					rp->flags |= RED_NOBUF;
				else if (rp->output.fp != nullptr && !is_std_stream(rp->output.fp))
					use_file_buffer(rp);
				// Reopening makes this the most recently opened record. Left near the tail, it
				// would be among the first that close_one_file shuts again.
				if (!is_new && rp != red_head) {
					unlink_redirection(rp);
					link_at_head(rp);
				}
				if (!rp->output.redirected)
					offer_output_wrappers(rp);
			}
		}

		if (rp->output.fp == nullptr && rp->input == nullptr) {
			// The process or the system is out of descriptors. Each retry costs one open output
			// file, and close_one_file ends the run when none is left, so the loop cannot go on
			// forever.
			if (errno == EMFILE || errno == ENFILE) {
				(void) close_one_file();
				continue;
			}
			int e = errno;
			if (errflg != nullptr)
				*errflg = e;
			// Only output files can end the run here, and only when the caller asks for it and
			// PROCINFO does not mark the name NONFATAL. The other failures are left to the caller.
			if (failure_fatal && output_file && !is_nonfatal_name(rp->name))
				fatal("can't redirect to `%s' (%s)", rp->name, strerror(e));
			return nullptr;
		}
	}

	// Linking waits until the open has worked, so close_one_file and the flushes never meet a
	// half-made record.
	if (is_new) {
		link_at_head(rp);
		// The list owns the record now; still marked as spare, it would be wiped by the next
		// new_redirection.
		spare_rp = nullptr;
	}
	return rp;
}

// redirect_node for a target that needs converting or is not the open head.
static redirection *redirect_converted(NODE *redir_exp, int redirtype, int *errflg, bool failure_fatal)
{
	// Settles the value's type before the string test, since force_string below gives text for
	// numbers too and the lint remark needs to know the difference.
	fixtype(redir_exp);
	bool not_string = (redir_exp->flags & STRING) == 0;
	redir_exp = force_string(redir_exp);
	return redirect(redir_exp->stptr, redir_exp->stlen, not_string, redirtype, errflg, -1, failure_fatal);
}

redirection *redirect_node(NODE *redir_exp, int redirtype, int *errflg, bool failure_fatal)
{
	vorn_assert(redir_exp->type == Node_val);
	// A text that needs no conversion and names the open head of the list:
	// what redirect() would answer first, without its checks and remarks,
	// none of which can fire then.
	if ((redir_exp->flags & (USER_INPUT | INTIND)) == 0 && text_is_current(redir_exp, CONVFMTidx) && !do_lint()
	    && !do_sandbox() && redir_exp->stlen > 0 && redirtype > redirect_none && redirtype <= redirect_twoway) {
		redirection *head = open_head_for(redir_exp->stptr, redir_exp->stlen, kind_of(redirtype)->flags);
		if (head != nullptr)
			return head;
	}
	return redirect_converted(redir_exp, redirtype, errflg, failure_fatal);
}

// Looks at the name alone, whatever the kind. When one name is open both for reading and for
// writing, the newest is found, and the other needs a second close().
redirection *find_redirection(const char *str, size_t len)
{
	for (redirection *rp = red_head; rp != nullptr; rp = rp->next)
		if (rp->name_len == len && memcmp(rp->name, str, len) == 0)
			return rp;
	return nullptr;
}

// Frees a descriptor by closing the least recently opened output file. The record stays on the
// list with RED_TEMP_CLOSED, and the next use reopens it for appending.
bool close_one_file()
{
	static bool warned = false;
	if (do_lint() && !warned) {
		warned = true;
		lintwarn("reached system limit for open files: starting to multiplex file descriptors");
	}
	redirection *rp = red_head;
	while (rp != nullptr && rp->next != nullptr)
		rp = rp->next;
	for (; rp != nullptr; rp = rp->prev) {
		if (rp->output.fp == nullptr || is_std_stream(rp->output.fp))
			continue;
		// Only files qualify: a pipe could not be reopened without running its command a second
		// time.
		if ((rp->flags & (RED_FILE | RED_WRITE)) == (RED_FILE | RED_WRITE)) {
			rp->flags |= RED_TEMP_CLOSED;
			errno = 0;
			if (close_output_stream(rp) != 0)
				warning("close of `%s' failed (%s).", rp->name, strerror(errno));
			return true;
		}
	}
	fatal("too many pipes or input files open");
}

// ---------------------------------------------------------------- closing

// The buffer and the command stream each close a descriptor of their own.
int close_input_pipe(redirection *rp)
{
	input_buffer *iop = rp->input;
	int ret = 0;
	if (iop != nullptr) {
		// The buffer gets a duplicate to close, so the original is still open for pclose. With a
		// shared number the second close would fail, or hit a descriptor opened in between.
		if (iop->public_.fd != INVALID_HANDLE)
			iop->public_.fd = dup(iop->public_.fd);
		ret = close_input_buffer(iop);
		rp->input = nullptr;
	}
	int status = 0;
	if (rp->input_stream != nullptr) {
		status = pipe_status(pclose(rp->input_stream));
		rp->input_stream = nullptr;
	}
	// A failed close of the buffer wins over the command's status: -1 and 0 give -1, while 0 and 3
	// give 3.
	return ret < 0 ? ret : status;
}

// Closes the streams but leaves the record alone. Two-way records are tested first, as they carry
// neither RED_FILE nor RED_PIPE and `how' matters only for them.
int close_redirection_stream(redirection *rp, int how)
{
	int status = 0;
	errno = 0;
	if ((rp->flags & RED_TWOWAY) != 0) {
		if ((how == CLOSE_BOTH || how == CLOSE_WRITE_END) && rp->output.fp != nullptr) {
			// On a pseudo-terminal the reader learns of the end of input from the control-D
			// character, so it is sent and flushed before the close.
			if ((rp->flags & RED_PTY) != 0) {
				rp->output.write("\004\n", 1, 2, rp->output.fp, rp->output.opaque);
				rp->output.flush(rp->output.fp, rp->output.opaque);
			}
			status = close_output_stream(rp);
		}
		if (how == CLOSE_BOTH || how == CLOSE_READ_END) {
			if ((rp->flags & RED_SOCKET) != 0 && rp->input != nullptr) {
				(void) close_input_buffer(rp->input);
				rp->input = nullptr;
			} else {
				status = close_input_pipe(rp);
			}
		}
	} else if ((rp->flags & (RED_PIPE | RED_WRITE)) == (RED_PIPE | RED_WRITE)) {
		// A stream from popen needs pclose, which waits for the command and yields its status.
		if (rp->output.fp != nullptr)
			status = pipe_status(pclose(rp->output.fp));
		if ((BINMODE & 1) != 0)
			(void) set_binary_mode(fileno(stdin), BINARY_MODE);
		rp->output.fp = nullptr;
	} else if (rp->output.fp != nullptr) {
		status = close_output_stream(rp);
	} else if (rp->input != nullptr) {
		if ((rp->flags & RED_PIPE) != 0) {
			status = close_input_pipe(rp);
		} else {
			status = close_input_buffer(rp->input);
			rp->input = nullptr;
		}
	}
	return status;
}

int close_redirection(redirection *rp, bool warn_at_exit, int how)
{
	if (rp == nullptr)
		return 0;
	int status = 0;
	// Standard streams are not closed, only dropped from the list. An input record has a null
	// output stream, which passes this test.
	if (!is_std_stream(rp->output.fp)) {
		if (do_lint() && (rp->flags & RED_TWOWAY) == 0 && how != CLOSE_BOTH)
			lintwarn("close: redirection `%s' not opened with `|&', second argument ignored", rp->name);
		status = close_redirection_stream(rp, how);
		if (status != 0) {
			// Kept before the lint messages, whose own output may change errno.
			int e = errno;
			if (do_lint()) {
				if ((rp->flags & RED_PIPE) != 0)
					lintwarn("failure status (%d) on pipe close of `%s' (%s)", status, rp->name, strerror(e));
				else
					lintwarn("failure status (%d) on file close of `%s' (%s)", status, rp->name, strerror(e));
			}
			if (!do_traditional())
				set_ERRNO_from_errno(e);
		}
	}
	if (warn_at_exit) {
		if ((rp->flags & RED_SOCKET) != 0)
			warning("no explicit close of socket `%s' provided", rp->name);
		else if ((rp->flags & RED_TWOWAY) != 0)
			warning("no explicit close of co-process `%s' provided", rp->name);
		else if ((rp->flags & RED_PIPE) != 0)
			warning("no explicit close of pipe `%s' provided", rp->name);
		else
			warning("no explicit close of file `%s' provided", rp->name);
	}
	// A two-way record closed with "to" stays listed while its read end is open, and goes once
	// "from" is closed too. After this the caller must not touch rp.
	if (how == CLOSE_BOTH || (rp->input == nullptr && rp->output.fp == nullptr)) {
		unlink_redirection(rp);
		free(rp->name);
		free(rp);
	}
	return status;
}

NODE *do_close(int nargs)
{
	int how = CLOSE_BOTH;
	// Arguments come off the stack last first, so the optional "to" or "from" is popped before the
	// name. Case does not matter, but the length must fit: "TO" is accepted, "tow" is not.
	if (nargs == 2) {
		NODE *tmp = POP_STRING();
		if (tmp->stlen == 2 && strncasecmp(tmp->stptr, "to", 2) == 0)
			how = CLOSE_WRITE_END;
		else if (tmp->stlen == 4 && strncasecmp(tmp->stptr, "from", 4) == 0)
			how = CLOSE_READ_END;
		else
			fatal("close: second argument must be `to' or `from'");
		DEREF(tmp);
	}
	NODE *tmp = POP_STRING();
	redirection *rp = find_redirection(tmp->stptr, tmp->stlen);
	if (rp == nullptr) {
		if (do_lint())
			lintwarn("close: `%.*s' is not an open file, pipe or co-process",
			         static_cast<int>(tmp->stlen), tmp->stptr);
		DEREF(tmp);
		if (!do_traditional())
			set_ERRNO_text("close of redirection that was never opened");
		return make_number(-1);
	}
	DEREF(tmp);
	fflush(stdout);
	int status = close_redirection(rp, false, how);
	// In POSIX mode a found redirection gives 0 whatever its status; a name that was never opened
	// gives -1 in every mode.
	return make_number(do_posix() ? 0 : status);
}

// The same question as is_nonfatal_name for a name given by length, which needs a terminated copy.
// 255 bytes still fit the local array with their terminator; 256 go to the heap.
bool is_nonfatal_redirection(const char *str, size_t len)
{
	if (in_PROCINFO("NONFATAL", nullptr, nullptr) != nullptr)
		return true;
	char small[256];
	char *name = len < sizeof small ? small : static_cast<char *>(emalloc(len + 1, "is_nonfatal_redirection", "name"));
	memcpy(name, str, len);
	name[len] = '\0';
	bool ret = in_PROCINFO(name, "NONFATAL", nullptr) != nullptr;
	if (name != small)
		free(name);
	return ret;
}

// ---------------------------------------------------------------- getline

NODE *do_getline_redir(int into_variable, int redirtype)
{
	// The variable's address lies above the target on the stack. The target stays there while the
	// redirection is opened and is released right after, which is fine because the record has its
	// own copy of the name.
	NODE **lhs = into_variable ? POP_ADDRESS() : nullptr;
	vorn_assert(redirtype != redirect_none);
	NODE *redir_exp = TOP_SCALAR();
	int errcode = 0;
	redirection *rp = redirect_node(redir_exp, redirtype, &errcode, false);
	DEREF(POP());
	if (rp == nullptr) {
		if (errcode != 0 && !do_traditional())
			set_ERRNO_from_errno(errcode);
		return make_number(-1);
	}
	// The read end was closed earlier with "from" while the write end kept the record alive. That
	// ends the run unless the name is marked NONFATAL, in which case getline gives -1 with ERRNO
	// set.
	if ((rp->flags & RED_TWOWAY) != 0 && rp->input == nullptr) {
		if (is_nonfatal_redirection(rp->name, strlen(rp->name))) {
			set_ERRNO_from_errno(EBADF);
			return make_number(-1);
		}
		(void) close_redirection_stream(rp, CLOSE_BOTH);
		fatal("getline: attempt to read from closed read end of two-way pipe");
	}
	if (rp->input == nullptr)
		return make_number(0);

	char *s = nullptr;
	const field_widths *fw = nullptr;
	errcode = 0;
	// Field widths are asked for only when the record becomes $0; a variable is not split into
	// fields.
	long cnt = get_a_record(&s, rp->input, &errcode, lhs == nullptr ? &fw : nullptr);
	if (errcode != 0) {
		if (!do_traditional() && errcode != -1)
			set_ERRNO_from_errno(errcode);
		return make_number(static_cast<AWKNUM>(cnt));
	}
	// End of input. A plain file is closed at once to give back its descriptor, and RED_EOF stops
	// redirect() from opening it again.
	if (cnt == -1) {
		// a command's status waits for close()
		if ((rp->flags & (RED_PIPE | RED_TWOWAY)) == 0) {
			(void) close_input_buffer(rp->input);
			rp->input = nullptr;
		}
		rp->flags |= RED_EOF;
		return make_number(0);
	}
	size_t len = static_cast<size_t>(cnt);
	if (lhs == nullptr) {
		set_record(s != nullptr ? s : "", len, fw);
	} else {
		unref(*lhs);
		*lhs = make_str_node(s != nullptr ? s : "", len, 0);
		(*lhs)->flags |= USER_INPUT;
	}
	return make_number(1);
}

// ---------------------------------------------------------------- flushing

bool is_nonfatal_std_stream(FILE *fp)
{
	if (in_PROCINFO("NONFATAL", nullptr, nullptr) != nullptr)
		return true;
	if (fp == stdout)
		return in_PROCINFO("-", "NONFATAL", nullptr) != nullptr
		       || in_PROCINFO("/dev/stdout", "NONFATAL", nullptr) != nullptr;
	if (fp == stderr)
		return in_PROCINFO("/dev/stderr", "NONFATAL", nullptr) != nullptr;
	return false;
}

void die_of_sigpipe()
{
	// The open functions leave SIGPIPE ignored, so the default must be back before the signal is
	// sent. The parent then sees a death by signal. The fallback status is 141 where SIGPIPE is
	// 13.
	signal(SIGPIPE, SIG_DFL);
	kill(getpid(), SIGPIPE);
	_exit(128 + SIGPIPE); // not reached
}

bool flush_std_stream(FILE *fp)
{
	errno = 0;
	if (fflush(fp) == 0)
		return true;
	// A failed flush that left errno at zero is reported as an I/O error, not as success.
	int e = errno != 0 ? errno : EIO;
	if (is_nonfatal_std_stream(fp)) {
		set_ERRNO_from_errno(e);
		if (fp == stdout)
			warning("error writing standard output (%s)", strerror(e));
		else
			warning("error writing standard error (%s)", strerror(e));
	} else if (e == EPIPE) {
		die_of_sigpipe();
	} else if (fp == stdout) {
		fatal("fflush: cannot flush standard output: %s", strerror(e));
	} else {
		fatal("fflush: cannot flush standard error: %s", strerror(e));
	}
	return false;
}

// Flushes standard output, standard error and then each redirection open for writing. Failures
// marked NONFATAL set ERRNO, warn and turn the answer to -1 while the rest are still flushed;
// others end the run.
int flush_all_streams()
{
	int status = 0;
	errno = 0;
	if (!flush_std_stream(stdout))
		status = -1;
	if (!flush_std_stream(stderr))
		status = -1;
	for (redirection *rp = red_head; rp != nullptr; rp = rp->next) {
		if ((rp->flags & RED_WRITE) == 0 || rp->output.fp == nullptr)
			continue;
		if (rp->output.flush(rp->output.fp, rp->output.opaque) == 0)
			continue;
		int e = errno;
		set_ERRNO_from_errno(e);
		const char *format = (rp->flags & RED_PIPE) != 0 ? "pipe flush of `%s' failed (%s)."
		                     : (rp->flags & RED_TWOWAY) != 0 ? "co-process flush of pipe to `%s' failed (%s)."
		                     : "file flush of `%s' failed (%s).";
		if (is_nonfatal_redirection(rp->name, strlen(rp->name)))
			warning(format, rp->name, strerror(e));
		else
			fatal(format, rp->name, strerror(e));
		status = -1;
	}
	return status;
}

// A standard stream at the end of the run: answers true when it failed.
static bool final_flush(FILE *fp, bool *got_EPIPE)
{
	// Unlike flush_std_stream this never ends the run, so the other stream still gets its flush. A
	// broken pipe is only noted in *got_EPIPE, without a warning.
	errno = 0;
	if (fflush(fp) == 0)
		return false;
	int e = errno != 0 ? errno : EIO;
	if (e == EPIPE)
		*got_EPIPE = true;
	else if (fp == stdout)
		warning("error writing standard output (%s)", strerror(e));
	else
		warning("error writing standard error (%s)", strerror(e));
	return true;
}

int close_all_io(bool *stdio_problem, bool *got_EPIPE)
{
	*stdio_problem = false;
	*got_EPIPE = false;
	errno = 0;
	int count = 0;
	for (redirection *rp = red_head, *next; rp != nullptr; rp = next) {
		// Read before the close, which frees rp; the name is copied for the same reason.
		next = rp->next;
		// Output still buffered for a file is written only now: its loss
		// must not pass silently, and counts like a failed standard output.
		bool file_out = (rp->flags & (RED_FILE | RED_WRITE)) == (RED_FILE | RED_WRITE)
			&& rp->output.fp != nullptr && !is_std_stream(rp->output.fp);
		char *name = file_out ? estrdup(rp->name, strlen(rp->name)) : nullptr;
		if (close_redirection(rp, do_lint(), CLOSE_BOTH) != 0) {
			count++;
			if (file_out) {
				int e = errno;
				warning("close of `%s' failed (%s).", name, strerror(e));
				*stdio_problem = true;
			}
		}
		free(name);
	}
	if (final_flush(stdout, got_EPIPE)) {
		count++;
		*stdio_problem = true;
	}
	if (final_flush(stderr, got_EPIPE)) {
		count++;
		*stdio_problem = true;
	}
	// A command that exits with a non-zero status counts as one but leaves *stdio_problem false.
	// If the final flush of standard output fails as well, the count is 2 and the flag is true.
	return count;
}

// ---------------------------------------------------------------- flag names

const char *redirect_flags_to_string(uint32_t flags)
{
	static const flagtab red_flags[] = {
		{ RED_FILE, "RED_FILE" },
		{ RED_PIPE, "RED_PIPE" },
		{ RED_READ, "RED_READ" },
		{ RED_WRITE, "RED_WRITE" },
		{ RED_APPEND, "RED_APPEND" },
		{ RED_NOBUF, "RED_NOBUF" },
		{ RED_EOF, "RED_EOF" },
		{ RED_TWOWAY, "RED_TWOWAY" },
		{ RED_PTY, "RED_PTY" },
		{ RED_SOCKET, "RED_SOCKET" },
		{ RED_TCP, "RED_TCP" },
		{ 0, nullptr },
	};
	return genflags2str(flags, red_flags);
}

const char *input_flags_to_string(uint32_t flags)
{
	static const flagtab iop_flags[] = {
		{ IOP_IS_TTY, "IOP_IS_TTY" },
		{ IOP_AT_EOF, "IOP_AT_EOF" },
		{ IOP_CLOSED, "IOP_CLOSED" },
		{ IOP_AT_START, "IOP_AT_START" },
		{ 0, nullptr },
	};
	return genflags2str(flags, iop_flags);
}
