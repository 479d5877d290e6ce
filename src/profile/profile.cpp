// profile.cpp: the program written back as a whole (-o) or with execution
// counts (-p), and the profiling signals. A signal only sets a flag; the
// profile is written at the next instruction boundary, or inside a read
// that the signal interrupted.
#include "profile/profile.h"

#include <cerrno>
#include <csignal>
#include <unistd.h>

#include "front/codegen.h"
#include "interp/interpret.h"
#include "io/io.h"
#include "profile/pretty.h"
#include "values/msg.h"
#include "values/stack.h"
#include "values/symbol.h"

static bool extensions_header_done;
static bool includes_header_done;
static bool functions_header_pending = true;

static volatile sig_atomic_t quit_pending;
static volatile sig_atomic_t interrupt_pending;

// ---------------------------------------------------------------- the file

void set_prof_file(const char *name)
{
	vorn_assert(name != nullptr);
	int fd = open_file_or_special(name, "w");
	FILE *fp = nullptr;
	int code = errno;
	if (fd == fileno(stdout)) {
		fp = stdout;
	} else if (fd == fileno(stderr)) {
		fp = stderr;
	} else if (fd >= 0) {
		fp = fdopen(fd, "w");
		if (fp == nullptr) {
			code = errno;
			close(fd);
		}
	}
	if (fp == nullptr) {
		warning("could not open `%s' for writing: %s", name, strerror(code));
		warning("sending profile to standard error");
		fp = stderr;
	}
	profile_stream = fp;
}

// ---------------------------------------------------------------- the program

// The @load or @include lines of one kind of source.
static void print_source_lines(int kind, const char *prefix, const char *format)
{
	bool any = false;
	for (source_entry *s = srcfiles->next; s != srcfiles; s = s->next) {
		if (s->kind != kind)
			continue;
		if (kind == SOURCE_LIBRARY && do_profile() && !extensions_header_done) {
			extensions_header_done = true;
			fprintf(profile_stream, "%s# Loaded extensions (-l and/or @load)\n\n", prefix);
		} else if (kind == SOURCE_INCLUDE && !includes_header_done) {
			includes_header_done = true;
			fputs("\n# Included files (-i and/or @include)\n\n", profile_stream);
		}
		fprintf(profile_stream, format, prefix, s->name);
		if (s->comment != nullptr) {
			fputs("\t", profile_stream);
			print_comment(s->comment, 1);
		} else {
			fputs("\n", profile_stream);
		}
		any = true;
	}
	if (any)
		fputs("\n", profile_stream);
}

void dump_program(INSTRUCTION *program)
{
	reset_pp_namespace();
	time_t now = time(nullptr);
	if (do_profile())
		fprintf(profile_stream, "\t# vorn profile, created %s\n", ctime(&now));
	const char *prefix = do_profile() ? "\t" : "";
	print_source_lines(SOURCE_LIBRARY, prefix, "%s@load \"%s\"");
	pprint(program, nullptr, 0);
	if (!do_profile())
		print_source_lines(SOURCE_INCLUDE, "", "%s# @include \"%s\"");
}

int pp_function(INSTRUCTION *fi)
{
	if (functions_header_pending) {
		functions_header_pending = false;
		if (do_profile())
			fputs("\n\t# Functions, listed alphabetically\n", profile_stream);
	}
	print_namespace_changes(fi->ns_list());
	fputs("\n", profile_stream);
	if (fi->comment != nullptr)
		print_comment(fi->comment, -1);

	INSTRUCTION *cnt = fi->nexti;
	indent(cnt->exec_count());
	NODE *f = fi->func_body();
	bool owned;
	const char *name = adjust_namespace(f->vname, &owned);
	fprintf(profile_stream, "%s %s(", "function", name);
	if (owned)
		free(const_cast<char *>(name));
	current_func_params = f->fparms;
	for (int i = 0; i < f->param_cnt; i++)
		fprintf(profile_stream, "%s%s", i > 0 ? ", " : "", f->fparms[i].vname);

	INSTRUCTION *body = cnt->nexti;
	if (body != nullptr && body->opcode == Op_comment && body->comment_kind() == EOL_COMMENT) {
		fputs(")", profile_stream);
		body = print_trailing_comment(cnt)->nexti;
	} else {
		fputs(")\n", profile_stream);
	}
	if (do_profile())
		indent(0);
	fputs("{\n", profile_stream);
	indent_in();
	pprint(body, nullptr, 0);
	indent_out();
	if (do_profile())
		indent(0);
	fputs("}\n", profile_stream);
	return 0;
}

// The comment after the last rule or function comes last, so that it reads
// back as the end of the program rather than as the first function's.
void print_program_trailer(bool after_functions)
{
	if (trailing_comment == nullptr)
		return;
	if (after_functions)
		fputs("\n", profile_stream);
	print_comment(trailing_comment, 0);
}

// ---------------------------------------------------------------- signals

// The profile as it stands, the call stack, a flush; the run goes on where
// it was, so what the printer changes of the message position goes back.
static void dump_on_signal()
{
	const char *source = current_source;
	int line = current_line;
	dump_program(program_start);
	print_functions();
	dump_call_stack(profile_stream);
	fflush(profile_stream);
	current_source = source;
	current_line = line;
}

static void run_pending_dumps()
{
	if (quit_pending != 0) {
		quit_pending = 0;
		dump_on_signal();
	}
	if (interrupt_pending != 0) {
		interrupt_pending = 0;
		dump_on_signal();
		exit_program(EXIT_FAILURE);
	}
}

static int profile_pre_execute(INSTRUCTION **)
{
	if ((quit_pending | interrupt_pending) != 0)
		run_pending_dumps();
	return 1;
}

static void profile_signal_handler(int sig)
{
	if (sig == SIGINT)
		interrupt_pending = 1;
	else
		quit_pending = 1;
}

void register_profile_hook()
{
	add_exec_hook(profile_pre_execute, nullptr);
}

void install_profile_signals()
{
	read_interrupt_hook = run_pending_dumps;
	struct sigaction sa;
	memset(&sa, 0, sizeof sa);
	sa.sa_handler = profile_signal_handler;
	sigemptyset(&sa.sa_mask);
	// writes and waits resume by themselves; a blocked read waits in poll,
	// which the signal interrupts, so the dump does not wait for input
	sa.sa_flags = SA_RESTART;
	sigaction(SIGINT, &sa, nullptr);
	sigaction(SIGQUIT, &sa, nullptr);
}
