// breakpoints.h: the debugger's breakpoints, watchpoints and displays, the
// conditions they carry and the command lists that run when they stop the
// program.
#ifndef VORN_DEBUG_BREAKPOINTS_H
#define VORN_DEBUG_BREAKPOINTS_H

#include "awk.h"
#include "debug/command.h"
#include "values/symbol.h"

// One command of a command list; the list head is a ring sentinel inside
// its breakpoint or watchpoint.
struct attached_command {
	attached_command *next, *prev;
	int type;
	char *text;             // the line as typed
	command_arg *args;      // the arguments after the first
};

struct item_condition {
	INSTRUCTION *code;      // leaves 1 or 0 on the stack; null: none
	parse_context *ctxt;    // owns the code
	char *expr;             // the condition's text
};

enum : uint16_t {
	BREAK_ENABLED = 1,
	BREAK_ONCE = 2,         // disabled by its next hit
	BREAK_TEMPORARY = 4,    // deleted after its next hit
	BREAK_IGNORING = 8,     // ignore_count is counting down
};

struct breakpoint {
	breakpoint *next, *prev;
	int number;
	long ignore_count;
	long hit_count;
	const char *src;        // file of the position, not owned
	INSTRUCTION *bpi;       // its Op_breakpoint
	attached_command commands;
	bool silent;
	item_condition cndn;
	uint16_t flags;
};

enum {
	ITEM_PARAM = 1,
	ITEM_ELEMENT = 2,
	ITEM_FIELD = 4,
	ITEM_OLD_ARRAY = 8,     // old_value is an element count
	ITEM_CURRENT_ARRAY = 0x10,
};

// A value, or the element count of an array.
union item_value {
	NODE *node;             // a counted reference; null: untyped or absent
	long count;
};

// A watchpoint or a display.
struct watch_item {
	watch_item *next, *prev;
	int number;             // in a list head: the last number given out
	NODE *symbol;           // variable, parameter slot, element's array, or field number (counted)
	NODE **subs;            // an element's subscripts (counted strings)
	int num_subs;
	char *sname;            // printable name
	long fcall_count;       // a parameter's call depth
	attached_command commands;
	bool silent;
	item_condition cndn;
	item_value cur_value;
	item_value old_value;
	int flags;
};

// Rings with sentinel heads: newest after the head, so walking `prev'
// from the head visits the oldest first. The watch list's counter numbers
// breakpoints too, so one number names one item of either kind.
extern breakpoint breakpoint_list;
extern watch_item watch_list;
extern watch_item display_list;

// Empty lists; the main context's rule chain is taken for rule_at_line.
void init_breakpoint_lists();

breakpoint *find_breakpoint(int number);
watch_item *find_item(watch_item *list, int number);
void delete_breakpoint(breakpoint *b);
// Every breakpoint leaves its place (a no-op the printer passes over).
void delete_all_breakpoints();
void delete_item(watch_item *w);

// The Op_rule or Op_func of the rule or function of file src whose lines
// hold line (line 0: its first rule that has a line); null when none.
INSTRUCTION *rule_at_line(const char *src, long line);
// The file a location names (its leading file name, which *arg moves
// past) or cur_srcfile; null after an error line.
source_entry *location_file(command_arg **arg);
// Whether the line is one of the file's, else the out-of-range error line.
bool check_line(source_entry *s, long line);
// The first instruction of the rule at or after line that is no
// breakpoint (the target of `until'); null when none.
INSTRUCTION *line_position(INSTRUCTION *rule, long line);
// True when a breakpoint lies at that line of that file.
bool breakpoint_at_line(const char *src, long line);

// A disabled, ignoring or unsatisfied breakpoint lets the program pass;
// one that fires counts the hit.
bool breakpoint_fires(breakpoint *b);
// The first watchpoint in scope whose value changed (its values already
// moved on), or null.
watch_item *changed_watchpoint();
// "a[\"k\"]", "$3" or the name, and a newline.
void print_watch_expression(watch_item *w);
// "  Old value: " and "  New value: " lines of a watchpoint stop.
void print_watch_change(watch_item *w);
void show_display_item(watch_item *w);

// The tables of `info break', `info watch' and `info display' (the list
// head names which), paged.
void list_breakpoints();
void list_items(watch_item *list);

// Runs the command list of the item that stopped the program, then deletes
// a temporary breakpoint; true when one of the commands resumed execution.
bool run_stop_commands(breakpoint *b, watch_item *w);

// Drops the parameter items whose frame has ended.
void delete_param_items();

// Compiles text as the condition of breakpoint (D_break) or watchpoint
// (D_watch) number; null text removes it. 0, or -1 when refused.
int parse_condition(int type, int number, const char *text);
// Takes the watched value as the current one; -1 after an error line.
int init_watch_value(watch_item *w);
long watch_field_number(const watch_item *w);

// ---------------------------------------------------------------- restart

// A breakpoint planted silently at that line of file src; null when no
// rule holds the line.
breakpoint *restore_breakpoint(const char *src, long line);
// A watch or display item of kind D_variable, D_field (symbol is the field
// number) or D_subscript (with its subscripts); it takes symbol's and the
// subscripts' references. Null after the error line of a name that no
// longer fits.
watch_item *restore_item(watch_item *list, int kind, NODE *symbol, NODE **subs, int num_subs);

#endif
