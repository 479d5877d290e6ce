// shell.cpp: the debugger's entry and command sources (-D file, ./.vornrc,
// `source' files, the terminal through the line editor, standard input,
// restored command lists), and the program's life under it: `run' and
// `quit'.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <readline/readline.h>
#include <readline/history.h>

#include "debug/breakpoints.h"
#include "debug/command.h"
#include "debug/debugger.h"
#include "debug/options.h"
#include "debug/shell.h"
#include "debug/stepping.h"
#include "ext/ext.h"
#include "front/source.h"
#include "interp/interpret.h"
#include "io/io.h"
#include "io/vornmisc.h"
#include "values/msg.h"
#include "values/symbol.h"

const char *debugger_command_file;

source_entry *cur_srcfile;
bool prog_running;
bool want_restart;

// ---------------------------------------------------------------- command sources

struct command_input {
	int fd;
	bool is_tty;
	line_reader_t read_func;
	int (*close_func)(int);
	int eof_status;
	int cmd;                // D_source when pushed by `source'
	char *name;             // -D and `source' files
	command_input *next;
};

static command_input *cmd_src;
int input_fd;
bool input_from_tty;
line_reader_t read_a_line;

static void refresh_input_copies()
{
	input_fd = cmd_src->fd;
	input_from_tty = cmd_src->is_tty;
	read_a_line = cmd_src->read_func;
}

void push_cmd_src(int fd, bool is_tty, line_reader_t read_func, int (*close_func)(int),
		  int cmd, int eof_status)
{
	command_input *cs = static_cast<command_input *>(ezalloc(sizeof(command_input), "push_cmd_src", "cs"));
	cs->fd = fd;
	cs->is_tty = is_tty;
	cs->read_func = read_func;
	cs->close_func = close_func;
	cs->cmd = cmd;
	cs->eof_status = eof_status;
	cs->next = cmd_src;
	cmd_src = cs;
	refresh_input_copies();
}

int pop_cmd_src()
{
	if (cmd_src == nullptr || cmd_src->next == nullptr)
		return -1;
	command_input *cs = cmd_src;
	if (cs->close_func != nullptr && cs->fd != -1)
		cs->close_func(cs->fd);
	cmd_src = cs->next;
	free(cs->name);
	free(cs);
	refresh_input_copies();
	return 0;
}

bool is_cmd_source_open(const char *name)
{
	for (command_input *cs = cmd_src; cs != nullptr; cs = cs->next)
		if (cs->name != nullptr && strcmp(cs->name, name) == 0)
			return true;
	return false;
}

int cmd_source_type()
{
	return cmd_src != nullptr ? cmd_src->eof_status : EOF_EXIT;
}

char *g_readline(const char *prompt)
{
	if (input_from_tty && prompt != nullptr && *prompt != '\0')
		fputs(prompt, out_fp);

	// A byte at a time: a process started again must find the rest of the
	// commands still unread in a pipe.
	size_t size = 100;
	size_t len = 0;
	char *line = static_cast<char *>(emalloc(size + 1, "g_readline", "line"));
	for (;;) {
		char c;
		ssize_t n = read(input_fd, &c, 1);
		if (n < 0 && errno == EINTR)
			continue;
		if (n < 0 || (n == 0 && len == 0)) {
			if (n == 0)
				errno = 0;
			free(line);
			return nullptr;
		}
		if (n == 0 || c == '\n')
			break;
		if (len == size) {
			size *= 2;
			line = static_cast<char *>(erealloc(line, size + 1, "g_readline", "line"));
		}
		line[len++] = c;
	}
	if (len > 0 && line[len - 1] == '\r')
		len--;
	line[len] = '\0';
	return line;
}

bool commands_from_terminal()
{
	return input_from_tty && input_fd == 0;
}

bool ask_yes_no(const char *prompt, int letter, FILE *fp)
{
	char *line;
	if (commands_from_terminal() && fp == rl_outstream) {
		// the line editor writes the question itself once the terminal
		// is its own, so an early answer is not echoed twice
		fflush(fp);
		line = readline(prompt);
	} else {
		fputs(prompt, fp);
		fflush(fp);
		line = read_a_line("");
	}
	if (line == nullptr)
		exit_program(EXIT_FAILURE);
	bool yes = line[0] == letter;
	free(line);
	return yes;
}

// ---------------------------------------------------------------- string sources

static const char *cmd_string;
static size_t cmd_string_len;
static char cmd_separator;

char *read_cmd_from_string(const char *)
{
	if (cmd_string == nullptr || cmd_string_len == 0) {
		cmd_string = nullptr;
		errno = 0;
		return nullptr;
	}
	const char *sep = static_cast<const char *>(memchr(cmd_string, cmd_separator, cmd_string_len));
	size_t len = sep != nullptr ? static_cast<size_t>(sep - cmd_string) : cmd_string_len;
	char *line = estrdup(cmd_string, len);
	if (sep != nullptr) {
		cmd_string_len -= len + 1;
		cmd_string = sep + 1;
	} else {
		cmd_string_len = 0;
	}
	return line;
}

void run_command_string(const char *text)
{
	cmd_string = text;
	cmd_string_len = strlen(text);
	cmd_separator = '\035';
	push_cmd_src(-1, false, read_cmd_from_string, nullptr, 0, EOF_EXIT);
	(void) zzparse();
	abandon_command_lists();
	(void) pop_cmd_src();
	cmd_string = nullptr;
	cmd_string_len = 0;
}

// A read-only open that refuses a directory.
static int open_for_reading(const char *name)
{
	int fd = open(name, O_RDONLY);
	if (fd >= 0 && fd_is_directory(fd)) {
		close(fd);
		errno = EISDIR;
		return -1;
	}
	return fd;
}

// ---------------------------------------------------------------- the files at start

static const char history_file[] = "./.vorn_history";

// Only a regular file that is ours is read or written: a history another
// user planted (or a FIFO, or a link to some file) must not reach the line
// editor, nor be written through. *exists tells a missing file apart.
static bool history_file_ours(bool *exists)
{
	struct stat sb;
	*exists = lstat(history_file, &sb) == 0;
	if (!*exists)
		return errno == ENOENT;
	return S_ISREG(sb.st_mode) && sb.st_uid == geteuid();
}

static void load_history()
{
	bool exists;
	if (history_file_ours(&exists) && exists)
		(void) read_history(history_file);
}

static void save_history_file()
{
	bool exists;
	if (!history_file_ours(&exists))
		return;
	if (write_history(history_file) == 0 && opt_history_size < history_length)
		(void) history_truncate_file(history_file, opt_history_size);
}

// ./.vornrc runs as commands, so only a regular file of ours that nobody
// else can write is taken; a symbolic link is not followed.
static void push_vornrc()
{
	static const char name[] = "./.vornrc";
	int fd = open(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
	if (fd < 0 && errno == ENOENT)
		return;
	struct stat sb;
	if (fd < 0 || fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode) || sb.st_uid != geteuid()
	    || (sb.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
		if (fd >= 0)
			close(fd);
		warning("%s not read: not a regular file of yours that only you can write", name);
		return;
	}
	push_cmd_src(fd, false, g_readline, close, 0, EOF_POP);
}

static void push_command_file(const char *name)
{
	int fd = open_for_reading(name);
	if (fd < 0) {
		int e = errno;
		fflush(out_fp);
		fprintf(stderr, "can't open source file `%s' for reading (%s)\n", name, strerror(e));
		exit_program(EXIT_FAILURE);
	}
	push_cmd_src(fd, false, g_readline, close, 0, EOF_QUIT);
	cmd_src->name = estrdup(name, strlen(name));
}

// ---------------------------------------------------------------- entry

void init_debugger_hooks()
{
	(void) add_exec_hook(debug_pre_execute, debug_post_execute);
	frame_end_hook = delete_param_items;
}

int run_debugger()
{
	// the parse is over: its last position must not label our messages
	current_source = nullptr;
	current_line = 0;

	out_fp = stdout;
	int fd = fileno(stdin);
	bool tty = is_tty(fd);
	line_reader_t reader = g_readline;
	if (fd == 0 && tty) {
		rl_readline_name = "vorn";
		rl_outstream = out_fp;
		rl_attempted_completion_function = complete_command_line;
		reader = readline;
	}
	push_cmd_src(fd, tty, reader, nullptr, 0, EOF_EXIT);
	setvbuf(out_fp, nullptr, _IONBF, 0);

	for (source_entry *s = srcfiles->next; s != srcfiles; s = s->next) {
		if (s->kind == SOURCE_FILE || s->kind == SOURCE_INCLUDE) {
			cur_srcfile = s;
			break;
		}
	}
	if (cur_srcfile == nullptr) {
		fputs("Can only debug programs provided with the `-f' option.\n", out_fp);
		exit_program(EXIT_FAILURE);
	}
	init_debugger_options();
	init_breakpoint_lists();
	reset_stop_state();
	init_restart();

	bool run_now = false;
	if (restore_debugger_state(&run_now)) {
		// neither the history nor ./.vornrc: the state came along
	} else if (debugger_command_file != nullptr) {
		push_command_file(debugger_command_file);
	} else {
		load_history();
		push_vornrc();
	}

	try {
		if (run_now)
			(void) do_run(nullptr, D_run);
		(void) zzparse();
	} catch (const debugger_quit &) {
		// left from wherever the program stood
		fatal_trap_armed = 0;
		prog_running = false;
	}
	// the program is printed back (-o, -p) as it was compiled
	delete_all_breakpoints();
	return 0;
}

// ---------------------------------------------------------------- commands

bool require_running()
{
	if (!prog_running)
		debugger_error("program not running.");
	return prog_running;
}

int do_run(command_arg *, int)
{
	if (prog_running) {
		if (input_from_tty) {
			want_restart = ask_yes_no("Program already running. Restart from beginning (y/n)? ", 'y', out_fp);
			if (!want_restart) {
				fputs("Program not restarted\n", out_fp);
				return 0;
			}
		} else {
			want_restart = true;
		}
	}
	if (want_restart) {
		if (debugger_command_file != nullptr) {
			fflush(out_fp);
			fputs("error: cannot restart, operation not allowed\n", stderr);
			exit_program(EXIT_FAILURE);
		}
		if (cmd_src->cmd == D_source) {
			fprintf(out_fp, "error (%s): cannot restart, ignoring rest of the commands\n", cmd_src->name);
			(void) pop_cmd_src();
			return 0;
		}
		restart_debugger();
	}

	fputs("Starting program: \n", out_fp);
	prog_running = true;
	fatal_trap_armed++;
	try {
		(void) interpreter_entry(program_start);
	} catch (const fatal_unwind &) {
		// the message is out and exit_value is 2
	}
	fatal_trap_armed--;
	prog_running = false;
	if (exit_value != 0 && !exit_requested)
		fprintf(out_fp, "Program exited abnormally with exit value: %d\n", exit_value);
	else
		fprintf(out_fp, "Program exited normally with exit value: %d\n", exit_value);
	want_restart = true;
	return 0;
}

void debugger_shutdown_io()
{
	(void) nextfile(&current_input, true);
	bool stdio_problem, got_epipe;
	(void) close_all_io(&stdio_problem, &got_epipe);
	if (cur_srcfile != nullptr && cur_srcfile->fd >= 0) {
		close(cur_srcfile->fd);
		cur_srcfile->fd = -1;
	}
	for (command_input *cs = cmd_src; cs != nullptr; cs = cs->next) {
		if (cs->close_func != nullptr && cs->fd != -1) {
			cs->close_func(cs->fd);
			cs->fd = -1;
		}
	}
	unload_extensions();
	set_output(nullptr);
}

int do_quit(command_arg *, int)
{
	if (prog_running && input_from_tty
	    && !ask_yes_no("The program is running. Exit anyway (y/n)? ", 'y', out_fp))
		return 0;
	debugger_shutdown_io();
	opt_trace = 0;
	if (input_from_tty) {
		if (opt_save_history)
			save_history_file();
		if (opt_save_options)
			write_options_file();
	}
	throw debugger_quit{};
}

int do_source(command_arg *arg, int)
{
	const char *name = arg->a_string;
	int fd = open_for_reading(name);
	if (fd < 0) {
		debugger_error("can't open source file `%s' for reading (%s)", name, strerror(errno));
		return 0;
	}
	push_cmd_src(fd, false, g_readline, close, D_source, EOF_POP);
	cmd_src->name = estrdup(name, strlen(name));
	return 0;
}

// ---------------------------------------------------------------- debugger code

void free_code_context(parse_context *ctxt, bool keep_globals)
{
	source_entry *head = ctxt->srcfiles;
	for (source_entry *s = head->next, *next; s != head; s = next) {
		next = s->next;
		free_source(s);
	}
	free_context(ctxt, keep_globals);
}

NODE *execute_code(INSTRUCTION *code)
{
	uint32_t saved_flags = option_flags;
	int saved_exit_value = exit_value;
	bool saved_exit_requested = exit_requested;
	// the code's own rule header must not leave its kind behind: an exit
	// in an END rule would run the END rules again
	int saved_rule = current_rule;
	const char *saved_source = current_source;
	int saved_line = current_line;
	// an item count: the stack moves when it grows
	long mark = stack_items();

	option_flags &= ~debugger_code_cleared_flags;
	fatal_trap_armed++;
	NODE *r = nullptr;
	bool failed = false;
	try {
		(void) interpreter_entry(code);
		r = POP_SCALAR();
	} catch (const fatal_unwind &) {
		(void) unwind_stack(mark);
		failed = true;
	}
	fatal_trap_armed--;
	option_flags = saved_flags;
	current_rule = saved_rule;
	current_source = saved_source;
	current_line = saved_line;

	// the program's own exit status stays what it was
	if (exit_value != saved_exit_value)
		failed = true;
	exit_value = saved_exit_value;
	exit_requested = saved_exit_requested;
	if (failed && r != nullptr) {
		DEREF(r);
		r = nullptr;
	}
	return r;
}
