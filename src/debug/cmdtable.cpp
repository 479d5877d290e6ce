// cmdtable.cpp: the debugger's command table and argument keywords, the
// command lookup, the argument records and `help'.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "debug/command.h"
#include "debug/command.hpp"
#include "debug/options.h"
#include "values/msg.h"

// Maps what the user types to a debugger command and supplies the records that carry its
// arguments. match_command turns a typed word into a row index, while command_handler and
// command_type_name go from a command type back to a row, and do_help prints the help text held in
// the same rows. Rows must stay sorted by name, because match_command stops its exact search at
// the first larger initial and looks for ambiguous prefixes only in neighbouring rows. The row
// with a null name ends every scan.
const command_entry command_table[] = {
	{ "backtrace", "bt", D_backtrace, TK_BACKTRACE, do_backtrace,
	  "backtrace [N] - print trace of all or N innermost (outermost if N < 0) frames." },
	{ "break", "b", D_break, TK_BREAK, do_break,
	  "break [[filename:]N|function] - set breakpoint at the specified location." },
	{ "clear", "", D_clear, TK_CLEAR, do_clear,
	  "clear [[filename:]N|function] - delete breakpoints previously set." },
	{ "commands", "", D_commands, TK_COMMANDS, do_commands,
	  "commands [num] - starts a list of commands to be executed at a breakpoint(watchpoint) hit." },
	{ "condition", "", D_condition, TK_CONDITION, do_condition,
	  "condition num [expr] - set or clear breakpoint or watchpoint condition." },
	{ "continue", "c", D_continue, TK_CONTINUE, do_continue,
	  "continue [COUNT] - continue program being debugged." },
	{ "delete", "d", D_delete, TK_DELETE, do_delete_breakpoint,
	  "delete [breakpoints] [range] - delete specified breakpoints." },
	{ "disable", "", D_disable, TK_DISABLE, do_disable_breakpoint,
	  "disable [breakpoints] [range] - disable specified breakpoints." },
	{ "display", "", D_display, TK_DISPLAY, do_display,
	  "display [var] - print value of variable each time the program stops." },
	{ "down", "", D_down, TK_DOWN, do_down,
	  "down [N] - move N frames down the stack." },
	{ "dump", "", D_dump, TK_DUMP, do_dump,
	  "dump [filename] - dump instructions to file or stdout." },
	{ "enable", "e", D_enable, TK_ENABLE, do_enable_breakpoint,
	  "enable [once|del] [breakpoints] [range] - enable specified breakpoints." },
	{ "end", "", D_end, TK_END, do_commands,
	  "end - end a list of commands or awk statements." },
	{ "eval", "", D_eval, TK_EVAL, do_eval,
	  "eval stmt|[p1, p2, ...] - evaluate awk statement(s)." },
	{ "exit", "", D_quit, TK_QUIT, do_quit,
	  "exit - (same as quit) exit debugger." },
	{ "finish", "", D_finish, TK_FINISH, do_finish,
	  "finish - execute until selected stack frame returns." },
	{ "frame", "f", D_frame, TK_FRAME, do_frame,
	  "frame [N] - select and print stack frame number N." },
	{ "help", "h", D_help, TK_HELP, do_help,
	  "help [command] - print list of commands or explanation of command." },
	{ "ignore", "", D_ignore, TK_IGNORE, do_ignore_breakpoint,
	  "ignore N COUNT - set ignore-count of breakpoint number N to COUNT." },
	{ "info", "i", D_info, TK_INFO, do_info,
	  "info topic - source|sources|variables|functions|break|frame|args|locals|display|watch." },
	{ "list", "l", D_list, TK_LIST, do_list,
	  "list [-|+|[filename:]lineno|function|range] - list specified line(s)." },
	{ "next", "n", D_next, TK_NEXT, do_next,
	  "next [COUNT] - step program, proceeding through subroutine calls." },
	{ "nexti", "ni", D_nexti, TK_NEXTI, do_nexti,
	  "nexti [COUNT] - step one instruction, but proceed through subroutine calls." },
	{ "option", "o", D_option, TK_OPTION, do_option,
	  "option [name[=value]] - set or display debugger option(s)." },
	{ "print", "p", D_print, TK_PRINT, do_print_var,
	  "print var [var] - print value of a variable or array." },
	{ "printf", "", D_printf, TK_PRINTF, do_print_f,
	  "printf format, [arg], ... - formatted output." },
	{ "quit", "q", D_quit, TK_QUIT, do_quit,
	  "quit - exit debugger." },
	{ "return", "", D_return, TK_RETURN, do_return,
	  "return [value] - make selected stack frame return to its caller." },
	{ "run", "r", D_run, TK_RUN, do_run,
	  "run - start or restart executing program." },
	{ "save", "", D_save, TK_SAVE, do_save,
	  "save filename - save commands from the session to file." },
	{ "set", "", D_set, TK_SET, do_set_var,
	  "set var = value - assign value to a scalar variable." },
	{ "silent", "", D_silent, TK_SILENT, do_commands,
	  "silent - suspends usual message when stopped at a breakpoint/watchpoint." },
	{ "source", "", D_source, TK_SOURCE, do_source,
	  "source file - execute commands from file." },
	{ "step", "s", D_step, TK_STEP, do_step,
	  "step [COUNT] - step program until it reaches a different source line." },
	{ "stepi", "si", D_stepi, TK_STEPI, do_stepi,
	  "stepi [COUNT] - step one instruction exactly." },
	{ "tbreak", "t", D_tbreak, TK_TBREAK, do_tbreak,
	  "tbreak [[filename:]N|function] - set a temporary breakpoint." },
	{ "trace", "", D_trace, TK_TRACE, do_trace,
	  "trace on|off - print instruction before executing." },
	{ "undisplay", "", D_undisplay, TK_UNDISPLAY, do_undisplay,
	  "undisplay [N] - remove variable(s) from automatic display list." },
	{ "until", "u", D_until, TK_UNTIL, do_until,
	  "until [[filename:]N|function] - execute until program reaches a different line or line N within current frame." },
	{ "unwatch", "", D_unwatch, TK_UNWATCH, do_unwatch,
	  "unwatch [N] - remove variable(s) from watch list." },
	{ "up", "", D_up, TK_UP, do_up,
	  "up [N] - move N frames up the stack." },
	{ "watch", "w", D_watch, TK_WATCH, do_watch,
	  "watch var - set a watchpoint for a variable." },
	{ "where", "", D_backtrace, TK_BACKTRACE, do_backtrace,
	  "where [N] - (same as backtrace) print trace of all or N innermost (outermost if N < 0) frames." },
	{ nullptr, nullptr, 0, 0, nullptr, nullptr },
};

// The second column ties a word to the command it belongs to, so "break" here is a topic of info,
// separate from the break command above. A null name ends the table.
const argument_keyword argument_keyword_table[] = {
	{ "args", D_info, ARG_ARGS },
	{ "break", D_info, ARG_BREAK },
	{ "del", D_enable, ARG_DEL },
	{ "display", D_info, ARG_DISPLAY },
	{ "frame", D_info, ARG_FRAME },
	{ "functions", D_info, ARG_FUNCTIONS },
	{ "locals", D_info, ARG_LOCALS },
	{ "off", D_trace, ARG_TRACE_OFF },
	{ "on", D_trace, ARG_TRACE_ON },
	{ "once", D_enable, ARG_ONCE },
	{ "source", D_info, ARG_SOURCE },
	{ "sources", D_info, ARG_SOURCES },
	{ "variables", D_info, ARG_VARIABLES },
	{ "watch", D_info, ARG_WATCH },
	{ nullptr, 0, 0 },
};

// A name shorter than len fails, since its terminating NUL differs from the text. At most len
// characters of text are read, so text needs no terminator.
static bool begins_with(const char *name, const char *text, size_t len)
{
	return strncmp(name, text, len) == 0;
}

// Returns a row index of command_table, or -1 for an empty, unknown or ambiguous word. A full name
// wins over an abbreviation, and an abbreviation over a unique prefix: "si" is a unique prefix of
// silent, yet gives stepi because that row's abbreviation is "si".
int match_command(const char *text, size_t len)
{
	// The loop reads text[0] unconditionally, so an empty word has to leave here.
	if (len == 0)
		return -1;
	// Stays true while a row further down could still equal the text.
	bool exact = true;
	int abbrev = -1;
	int prefix = -1;
	for (int i = 0; command_table[i].name != nullptr; i++) {
		const command_entry &e = command_table[i];
		size_t nlen = strlen(e.name);
		if (exact) {
			if (e.name[0] == text[0] && nlen == len && memcmp(e.name, text, len) == 0)
				return i;
			// With the rows sorted, a larger initial means no later name can be equal. The
			// unsigned casts keep bytes above 127 from comparing as negative.
			if (static_cast<unsigned char>(e.name[0]) > static_cast<unsigned char>(text[0]))
				exact = false;
		}
		// An empty abbreviation never matches, as its first character is NUL. For a two-letter
		// word a one-letter abbreviation fails the same way on its second character, so "ne" is
		// not taken for "n".
		if (abbrev < 0 && e.abbrvn[0] == text[0]
		    && ((len == 1 && strlen(e.abbrvn) == 1) || (len == 2 && e.abbrvn[1] == text[1])))
			abbrev = i;
		// The abbreviation is held back until full names are ruled out. For "s" it is found at
		// step and returned at tbreak, the first row past the s names.
		if (abbrev >= 0 && !exact)
			return abbrev;
		// Sorting puts names with a common prefix side by side, so checking both neighbours is
		// enough to detect ambiguity. "cond" gives condition, but "con" also fits continue and
		// yields -1.
		if (prefix < 0 && nlen > len && begins_with(e.name, text, len)) {
			// For the last named row this is the null row, hence the name test below.
			const command_entry &next = command_table[i + 1];
			bool shared = (next.name != nullptr && begins_with(next.name, text, len))
				|| (i > 0 && begins_with(command_table[i - 1].name, text, len));
			if (!shared)
				prefix = i;
		}
	}
	// An abbreviation found while the exact search still ran to the last
	// row (w for watch) is the answer before any prefix.
	if (abbrev >= 0)
		return abbrev;
	return prefix;
}

// The record comes from ezalloc and free_cmdarg passes it to free, so allocation and release must
// be changed together.
command_arg *mk_cmdarg()
{
	return static_cast<command_arg *>(ezalloc(sizeof(command_arg), "mk_cmdarg", "arg"));
}

// Releases a whole chain along with what each record owns; a null list is a no-op. The type
// selects the live member, so it must agree with what was stored. A string needed after this call
// has to be copied or taken out of its record first.
void free_cmdarg(command_arg *list)
{
	while (list != nullptr) {
		// Read before the record is freed, since the link lies inside it.
		command_arg *next = list->next;
		switch (list->type) {
		case D_string:
		case D_variable:
		case D_array:
		case D_subscript:
			free(list->a_string);
			break;
		case D_node:
		case D_field:
			// Gives up only this record's reference; the node survives while others hold one.
			DEREF(list->a_node);
			break;
		default:
			break;
		}
		free(list);
		list = next;
	}
}

// Types may repeat, and the first row wins. That is harmless here because rows sharing a type also
// share a handler, as backtrace and where do.
command_handler_t command_handler(int type)
{
	for (int i = 0; command_table[i].name != nullptr; i++)
		if (command_table[i].type == type)
			return command_table[i].handler;
	return nullptr;
}

// For a type with two names the earlier row answers, so D_quit gives "exit" and D_backtrace gives
// "backtrace". Null when no row has the type.
const char *command_type_name(int type)
{
	for (int i = 0; command_table[i].name != nullptr; i++)
		if (command_table[i].type == type)
			return command_table[i].name;
	return nullptr;
}

// Without an argument it pages through the whole table; with a word it explains one command. It
// returns 0 on every path.
int do_help(command_arg *arg, int)
{
	if (arg == nullptr) {
		initialize_pager(out_fp);
		// A negative result from gprintf ends the listing early.
		for (int i = 0; command_table[i].name != nullptr; i++) {
			if (gprintf(out_fp, "%s:\n", command_table[i].name) < 0
			    || gprintf(out_fp, "\t%s\n", command_table[i].help_txt) < 0)
				break;
		}
		return 0;
	}
	if (arg->type != D_string)
		return 0;
	const char *name = arg->a_string;
	// Help accepts the same short forms as match_command: "s" explains step, while "co" is
	// ambiguous and is reported as undefined.
	int i = match_command(name, strlen(name));
	if (i < 0) {
		fprintf(out_fp, "undefined command: %s\n", name);
		return 0;
	}
	fprintf(out_fp, "%s\n", command_table[i].help_txt);
	if (command_table[i].type == D_option)
		list_option_help();
	return 0;
}
