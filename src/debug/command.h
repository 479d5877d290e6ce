// command.h: the debugger's command language: command types, parsed
// arguments, the command and keyword tables, the handlers they name, and
// the parser's entry (command.y).
#ifndef VORN_DEBUG_COMMAND_H
#define VORN_DEBUG_COMMAND_H

#include <cstddef>

#include "awk.h"

// Command types (the third column of the command table), then the argument
// kinds, which continue the numbering so that the two never coincide.
enum command_type : int {
	D_backtrace = 1, D_break, D_clear, D_commands, D_condition, D_continue,
	D_delete, D_disable, D_display, D_down, D_dump, D_enable, D_end, D_eval,
	D_finish, D_frame, D_help, D_ignore, D_info, D_list, D_next, D_nexti,
	D_option, D_print, D_printf, D_quit, D_return, D_run, D_save, D_set,
	D_silent, D_source, D_step, D_stepi, D_tbreak, D_trace, D_undisplay,
	D_until, D_unwatch, D_up, D_watch,

	D_argument = 42,  // a_int: value code of an argument keyword
	D_int,            // a_int
	D_string,         // a_string: file name, option word, command or statement text
	D_variable,       // a_string: variable name
	D_node,           // a_node: number or string constant
	D_field,          // a_node: the field number
	D_array,          // a_string: array name; a_count subscripts follow
	D_subscript,      // a_string: the element's array name; a_count subscripts follow
	D_func,           // a_node: function node
	D_range,          // a_int: first number; the next argument (D_int) holds the last
};
static_assert(D_watch == 41, "command types");

// Value codes of the argument keywords.
enum argument_code : int {
	ARG_ARGS = 1, ARG_BREAK, ARG_DEL, ARG_DISPLAY, ARG_FRAME, ARG_FUNCTIONS,
	ARG_LOCALS, ARG_ONCE, ARG_SOURCE, ARG_SOURCES, ARG_TRACE_ON,
	ARG_TRACE_OFF, ARG_VARIABLES, ARG_WATCH,
};

// One parsed argument; a command line's arguments form a list.
struct command_arg {
	command_arg *next;
	int type;
	union {
		long a_int;
		char *a_string;     // owned
		NODE *a_node;       // D_node, D_field: one reference; D_func: not counted
	};
	// subscripts following a D_array or D_subscript; for eval text the room
	// of its buffer
	long a_count;
};

// A handler answers non-zero when execution resumes.
typedef int (*command_handler_t)(command_arg *arg, int cmd);

struct command_entry {
	const char *name;
	const char *abbrvn;     // "" for none
	int type;
	int token;              // grammar token
	command_handler_t handler;
	const char *help_txt;
};

// 43 rows sorted by name, then a row without a name.
extern const command_entry command_table[];

struct argument_keyword {
	const char *name;
	int cmd;                // command type it belongs to
	int value;              // argument_code
};
extern const argument_keyword argument_keyword_table[];

// Row of the command: exact name, else abbreviation, else unambiguous
// prefix; -1 when none.
int match_command(const char *text, size_t len);
// Row of arg's keyword for the command being parsed, -1 when none.
int find_argument(const command_arg *arg);
command_arg *mk_cmdarg();
void free_cmdarg(command_arg *list);
command_handler_t command_handler(int type);
const char *command_type_name(int type);

// ---------------------------------------------------------------- parser

// Reads and runs command lines until a handler resumes execution (0), the
// parser's stack overflows (2), or it gives up (1).
int zzparse();
// "error: " and the message on the debugger's output; the rest of the line
// is ignored.
void command_syntax_error(const char *format, ...) VORN_PRINTF(1, 2);
// After a restored command list was read: a list or eval it left open is
// closed, so that the terminal's commands run again.
void abandon_command_lists();
// The line editor's completion hook (complete.cpp).
char **complete_command_line(const char *text, int start, int end);

// ---------------------------------------------------------------- handlers

int do_backtrace(command_arg *arg, int cmd);
int do_break(command_arg *arg, int cmd);
int do_clear(command_arg *arg, int cmd);
int do_commands(command_arg *arg, int cmd);
int do_condition(command_arg *arg, int cmd);
int do_continue(command_arg *arg, int cmd);
int do_delete_breakpoint(command_arg *arg, int cmd);
int do_disable_breakpoint(command_arg *arg, int cmd);
int do_display(command_arg *arg, int cmd);
int do_down(command_arg *arg, int cmd);
int do_dump(command_arg *arg, int cmd);
int do_enable_breakpoint(command_arg *arg, int cmd);
int do_eval(command_arg *arg, int cmd);
int do_finish(command_arg *arg, int cmd);
int do_frame(command_arg *arg, int cmd);
int do_help(command_arg *arg, int cmd);
int do_ignore_breakpoint(command_arg *arg, int cmd);
int do_info(command_arg *arg, int cmd);
int do_list(command_arg *arg, int cmd);
int do_next(command_arg *arg, int cmd);
int do_nexti(command_arg *arg, int cmd);
int do_option(command_arg *arg, int cmd);
int do_print_var(command_arg *arg, int cmd);
int do_print_f(command_arg *arg, int cmd);
int do_quit(command_arg *arg, int cmd);
int do_return(command_arg *arg, int cmd);
int do_run(command_arg *arg, int cmd);
int do_save(command_arg *arg, int cmd);
int do_set_var(command_arg *arg, int cmd);
int do_source(command_arg *arg, int cmd);
int do_step(command_arg *arg, int cmd);
int do_stepi(command_arg *arg, int cmd);
int do_tbreak(command_arg *arg, int cmd);
int do_trace(command_arg *arg, int cmd);
int do_undisplay(command_arg *arg, int cmd);
int do_until(command_arg *arg, int cmd);
int do_unwatch(command_arg *arg, int cmd);
int do_up(command_arg *arg, int cmd);
int do_watch(command_arg *arg, int cmd);

// Breakpoint and watchpoint numbers, one counter for both: with `any' the
// newest item's number is stored; answers D_break, D_watch or 0 (none).
int classify_item_number(int *number, bool any);

#endif
