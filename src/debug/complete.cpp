// complete.cpp: completion of command lines at the terminal: command
// names first, then what the command takes (source names, variable names,
// argument keywords, option names). File names are never offered.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <readline/readline.h>

#include "debug/command.h"
#include "debug/inspect.h"
#include "debug/options.h"
#include "debug/shell.h"
#include "front/source.h"
#include "values/msg.h"
#include "values/symbol.h"

// The command whose arguments are being completed.
static int completion_cmd;

// An empty text has length 0 and so matches every name: completing an empty word offers the whole
// list.
static bool begins_with(const char *name, const char *text)
{
	return strncmp(name, text, strlen(text)) == 0;
}

// The readline library frees every match it receives, so a generator hands over a heap copy and
// not the table's own string.
static char *copy(const char *name)
{
	return estrdup(name, strlen(name));
}

// The next row of a table (ended by a row without a name) that keep takes
// and whose name begins with text; *idx walks the table.
template<typename Row, typename Keep>
static char *next_row_name(const Row *table, int *idx, const char *text, Keep keep)
{
	while (table[*idx].name != nullptr) {
		// The index moves on before the row is tested, so the call after a match resumes behind
		// the row just returned.
		const Row &row = table[(*idx)++];
		if (keep(row) && begins_with(row.name, text))
			return copy(row.name);
	}
	return nullptr;
}

// Readline calls a generator with state 0 for the first match of a word, then with other values
// until it answers null. The position has to survive between those calls, hence the static index.
static char *complete_command_name(const char *text, int state)
{
	static int idx;
	if (state == 0)
		idx = 0;
	return next_row_name(command_table, &idx, text, [](const command_entry &) { return true; });
}

static char *complete_source_name(const char *text, int state)
{
	static source_entry *s;
	// The list is circular with srcfiles as its head: the walk starts behind the head and ends on
	// returning to it, so an empty list gives null at once.
	if (state == 0)
		s = srcfiles->next;
	while (s != srcfiles) {
		source_entry *cur = s;
		s = s->next;
		if ((cur->kind == SOURCE_FILE || cur->kind == SOURCE_INCLUDE) && begins_with(cur->name, text))
			return copy(cur->name);
	}
	return nullptr;
}

// The selected frame's parameters and locals while the program runs, then
// the global variables in name order.
static char *complete_variable_name(const char *text, int state)
{
	static NODE *func;
	static int param;
	static NODE **vars;
	static size_t var;
	if (state == 0) {
		func = prog_running ? frame_function() : nullptr;
		param = 0;
		// The array from the previous completion is kept until the next one starts, because calls
		// with a non-zero state still read it.
		free(vars);
		vars = list_variables();
		var = 0;
	}
	// Once param reaches param_cnt, later calls skip this loop and go on in the globals.
	while (func != nullptr && param < func->param_cnt) {
		const char *name = func->fparms[param++].vname;
		if (begins_with(name, text))
			return copy(name);
	}
	while (vars != nullptr && vars[var] != nullptr) {
		const char *name = vars[var++]->vname;
		if (begins_with(name, text))
			return copy(name);
	}
	return nullptr;
}

static char *complete_argument_keyword(const char *text, int state)
{
	static int idx;
	// The argument of help is itself a command name. State is passed on so that the other
	// generator resets its own index.
	if (completion_cmd == D_help)
		return complete_command_name(text, state);
	if (state == 0)
		idx = 0;
	// The filter reads completion_cmd, which must be set before readline starts calling this
	// generator.
	return next_row_name(argument_keyword_table, &idx, text,
			     [](const argument_keyword &k) { return k.cmd == completion_cmd; });
}

static char *complete_option_name(const char *text, int state)
{
	static int idx;
	if (state == 0)
		idx = 0;
	return next_row_name(debug_option_table, &idx, text, [](const debug_option_entry &) { return true; });
}

static rl_compentry_func_t *first_argument_generator(int cmd)
{
	switch (cmd) {
	case D_break: case D_clear: case D_list: case D_tbreak: case D_until:
		return complete_source_name;
	case D_display: case D_print: case D_printf: case D_set: case D_watch:
		return complete_variable_name;
	case D_enable: case D_help: case D_info: case D_trace:
		return complete_argument_keyword;
	case D_option:
		return complete_option_name;
	default:
		return nullptr;
	}
}

static const char *skip_blanks(const char *p, const char *end)
{
	while (p < end && (*p == ' ' || *p == '\t'))
		p++;
	return p;
}

char **complete_command_line(const char *text, int start, int)
{
	// Keeps readline from falling back to file names when null is returned. Readline clears it
	// again after use, so it is set on each call, before the first return.
	rl_attempted_completion_over = 1;
	const char *line = rl_line_buffer;
	const char *word = line != nullptr ? line + start : nullptr;
	const char *p = line != nullptr ? skip_blanks(line, word) : nullptr;
	// Only blanks before the word mean that the word is the command itself: in "  br" start is 2
	// and p stops there too.
	if (line == nullptr || p == word)
		return rl_completion_matches(text, complete_command_name);

	const char *cmd_end = p;
	while (cmd_end < word && *cmd_end != ' ' && *cmd_end != '\t')
		cmd_end++;
	// In "info so" start is 5 and the command's length is 4. An unknown or ambiguous command
	// offers nothing.
	int idx = match_command(p, static_cast<size_t>(cmd_end - p));
	if (idx < 0)
		return nullptr;
	completion_cmd = command_table[idx].type;
	rl_compentry_func_t *generator;
	// Only blanks between command and word mean a first argument. In "print a b" the word b starts
	// at 8 but the scan stops at 6, so it is a later argument, where just print and printf still
	// offer variables.
	if (skip_blanks(cmd_end, word) == word)
		generator = first_argument_generator(completion_cmd);
	else if (completion_cmd == D_print || completion_cmd == D_printf)
		generator = complete_variable_name;
	else
		generator = nullptr;
	return generator != nullptr ? rl_completion_matches(text, generator) : nullptr;
}
