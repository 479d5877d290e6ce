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
// The reader of command lists restored after a restart.
char *read_cmd_from_string(const char *prompt);
// Runs the commands of text, separated by the byte 29 and ended by `end'.
void run_command_string(const char *text);
// Commands come from the terminal on descriptor 0, through the line editor.
bool commands_from_terminal();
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

// Thrown by `quit' (and the end of a -D file): the command loop ends and
// the start-up finishes the run (profile, dump, exit status).
struct debugger_quit {};

// Option bits off while debugger code (conditions, eval) is compiled and
// runs: lint and the compatibility modes; never the sandbox.
constexpr uint32_t debugger_code_cleared_flags =
	OPT_LINT_INVALID | OPT_LINT | OPT_LINT_OLD | OPT_TRADITIONAL | OPT_POSIX;

// Frees a context of debugger code with the sources it parsed; the names
// it installed stay with keep_globals, else they go too.
void free_code_context(parse_context *ctxt, bool keep_globals);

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

// ---------------------------------------------------------------- restart.cpp

// Notes the binary to start again; before the program runs.
void init_restart();
// Hands the breakpoints, watchpoints, displays and options to the process
// started again with the same command line; never returns.
VORN_NORETURN void restart_debugger();
// In a process started again: takes the items and options back; true when
// there was such a state ("Restarting ..." is out), *run_now when the
// program is to start at once.
bool restore_debugger_state(bool *run_now);

#endif
