// shell.h: the frame of the debugger: the stack of command sources, the
// state of the debugged program, and the execution hooks.
#ifndef VORN_DEBUG_SHELL_H
#define VORN_DEBUG_SHELL_H

#include "awk.h"
#include "values/symbol.h"

// A command-line reader: a new line without its line end, or null at the
// end of input (errno 0) or on a read error (errno set).
typedef char *(*line_reader_t)(const char *prompt);

// What the end of a source's input does.
enum { EOF_POP = 0, EOF_QUIT = 1, EOF_EXIT = 2 };

// Copies of the top source's descriptor, terminal flag and reader.
extern int input_fd;
extern bool input_from_tty;
extern line_reader_t read_a_line;

void push_cmd_src(int fd, bool is_tty, line_reader_t read_func, int (*close_func)(int),
		  int cmd, int eof_status);
// 0, or -1 when only one source is left (nothing is popped then).
int pop_cmd_src();
bool is_cmd_source_open(const char *name);
// The top source's eof_status; EOF_EXIT when there is none.
int cmd_source_type();

char *g_readline(const char *prompt);
// Asks and reads one line; true when it starts with `letter'. The end of
// input ends the process with status 1.
bool ask_yes_no(const char *prompt, int letter, FILE *fp);

// The source file `list', `break' and `clear' take by default.
extern source_entry *cur_srcfile;
// True while the program runs under `run'.
extern bool prog_running;
// True once a run has ended: the next `run' starts the process again.
extern bool want_restart;
// prog_running, else false after the "program not running." error line.
bool require_running();

// Closes what the program and the debugger hold open; the program's output
// goes back to standard output.
void debugger_shutdown_io();

// Option bits off while debugger code (conditions, eval) is compiled and
// runs: lint and the compatibility modes; never the sandbox.
constexpr uint32_t debugger_code_cleared_flags =
	OPT_LINT_INVALID | OPT_LINT | OPT_LINT_OLD | OPT_TRADITIONAL | OPT_POSIX;

// Runs compiled debugger code under the fatal trap; answers the value it
// left on the stack, or null after a fatal error (the stack and the frames
// are unwound to where they were).
NODE *execute_code(INSTRUCTION *code);

// ---------------------------------------------------------------- elsewhere

// Writes one instruction (the trace when in_dump is false).
void dump_instruction(INSTRUCTION *pc, print_func_t print_func, FILE *fp, bool in_dump);

// The execution hooks: the check before every instruction (1: run it, 0:
// start over at a changed pc) and the one after it.
int debug_pre_execute(INSTRUCTION **pc);
void debug_post_execute(INSTRUCTION *pc);

// `run' once the program has run or runs: the process starts again with
// the debugger's state; answers 0 when it does not.
int restart_debugger();

#endif
