// restart.cpp: `run' after a run starts the whole process again. The
// breakpoints, watchpoints, displays and options cannot survive the exec by
// themselves, so they travel in environment variables, read back at start.
// A variable holds records ended by the byte 036, each a row of fields
// ended by the byte 037; a command list is its commands joined by 035.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include <readline/history.h>

#include "debug/breakpoints.h"
#include "debug/command.h"
#include "debug/inspect.h"
#include "debug/listing.h"
#include "debug/options.h"
#include "debug/shell.h"
#include "values/array.h"
#include "values/msg.h"
#include "values/vars.h"

namespace {

enum { KIND_BREAK = 1, KIND_WATCH, KIND_DISPLAY, KIND_HISTORY, KIND_OPTION };

const char *const restart_var[] = {
	nullptr, "DVORN_BREAK", "DVORN_WATCH", "DVORN_DISPLAY", "DVORN_HISTORY", "DVORN_OPTION",
};
const char restart_flag[] = "DVORN_RESTART";

const char FSEP = '\037';
const char RSEP = '\036';
const char CSEP = '\035';

// The kinds of watched things as their records name them.
const int WATCH_VARIABLE = D_variable;
const int WATCH_FIELD = D_field;
const int WATCH_ELEMENT = D_subscript;
static_assert(WATCH_VARIABLE == 45 && WATCH_FIELD == 47 && WATCH_ELEMENT == 49, "record kinds");

// The binary that runs again; null when none is known.
char *self_path;

// ---------------------------------------------------------------- writing

char *serialize_buf;
size_t serialize_size;
size_t serialize_len;

// The buffer, kept from one variable to the next, emptied.
void start_buffer()
{
	if (serialize_buf == nullptr) {
		serialize_size = 512 + 1;
		serialize_buf = static_cast<char *>(emalloc(serialize_size, "serialize", "buf"));
	}
	serialize_len = 0;
	serialize_buf[0] = '\0';
}

void put(const char *text, size_t len)
{
	while (serialize_len + len + 1 > serialize_size) {
		serialize_size *= 2;
		serialize_buf = static_cast<char *>(erealloc(serialize_buf, serialize_size, "serialize", "buf"));
	}
	memcpy(serialize_buf + serialize_len, text, len);
	serialize_len += len;
	serialize_buf[serialize_len] = '\0';
}

void put_text(const char *text)
{
	put(text, strlen(text));
}

void put_byte(char c)
{
	put(&c, 1);
}

void put_field(const char *text)
{
	put_text(text);
	put_byte(FSEP);
}

void put_number_field(long n)
{
	char digits[32];
	snprintf(digits, sizeof digits, "%ld", n);
	put_field(digits);
}

// An eval keeps its parameters and its statements, without the function
// frame around them: replayed, its header and `end' build that again.
void put_eval(const attached_command *c)
{
	const char *text = c->args != nullptr && c->args->type == D_string ? c->args->a_string : "";
	const char *params = strchr(text, '(');
	const char *params_end = params != nullptr ? strchr(params, ')') : nullptr;
	put_text(c->text);
	if (params_end != nullptr && params_end > params + 1) {
		put_byte(' ');
		put(params + 1, static_cast<size_t>(params_end - params - 1));
	}
	put_byte(CSEP);
	const char *open = strchr(text, '{');
	const char *close = strrchr(text, '}');
	if (open != nullptr && close != nullptr && close > open)
		put(open + 1, static_cast<size_t>(close - open - 1));
	put_byte(CSEP);
	put_text("end");
	put_byte(CSEP);
}

// "commands N", each command, "end"; an empty field when there are none.
void put_commands(int number, const attached_command *list)
{
	if (list->next != list) {
		char head[32];
		snprintf(head, sizeof head, "commands %d", number);
		put_text(head);
		put_byte(CSEP);
		for (const attached_command *c = list->next; c != list; c = c->next) {
			if (c->type == D_eval) {
				put_eval(c);
				continue;
			}
			put_text(c->text);
			put_byte(CSEP);
		}
		put_text("end");
	}
	put_byte(FSEP);
}

void put_condition(const item_condition *cndn)
{
	if (cndn->expr != nullptr)
		put_field(cndn->expr);
}

void put_breakpoints()
{
	for (breakpoint *b = breakpoint_list.prev; b != &breakpoint_list; b = b->prev) {
		put_field(b->src);
		put_number_field(b->bpi->source_line);
		put_number_field(b->flags & (BREAK_ENABLED | BREAK_ONCE | BREAK_TEMPORARY | BREAK_IGNORING));
		put_number_field(b->ignore_count);
		put_number_field(b->hit_count);
		put_number_field(b->number);
		put_commands(b->number, &b->commands);
		put_condition(&b->cndn);
		put_byte(RSEP);
	}
}

void put_items(watch_item *list)
{
	bool watch = list == &watch_list;
	for (watch_item *w = list->prev; w != list; w = w->prev) {
		// a parameter's item means nothing outside its call
		if ((w->flags & ITEM_PARAM) != 0)
			continue;
		put_number_field(w->number);
		if ((w->flags & ITEM_FIELD) != 0) {
			put_number_field(WATCH_FIELD);
			put_number_field(watch_field_number(w));
		} else if ((w->flags & ITEM_ELEMENT) != 0) {
			put_number_field(WATCH_ELEMENT);
			put_field(w->sname);
			put_number_field(w->num_subs);
			for (int i = 0; i < w->num_subs; i++) {
				NODE *sub = w->subs[i];
				put_number_field(static_cast<long>(sub->stlen));
				put(sub->stptr, sub->stlen);
				put_byte(FSEP);
			}
		} else {
			put_number_field(WATCH_VARIABLE);
			put_field(w->sname);
		}
		if (watch) {
			put_commands(w->number, &w->commands);
			put_condition(&w->cndn);
		}
		put_byte(RSEP);
	}
}

void put_options()
{
	for (int i = 0; debug_option_table[i].name != nullptr; i++) {
		const debug_option_entry &o = debug_option_table[i];
		put_field(o.name);
		if (o.str_val != nullptr)
			put_field(*o.str_val);
		else
			put_number_field(*o.num_val);
		put_byte(RSEP);
	}
}

void serialize_list(int kind)
{
	start_buffer();
	switch (kind) {
	case KIND_BREAK:
		put_breakpoints();
		break;
	case KIND_WATCH:
		put_items(&watch_list);
		break;
	case KIND_DISPLAY:
		put_items(&display_list);
		break;
	case KIND_OPTION:
		put_options();
		break;
	default:
		return;
	}
	// an empty list leaves the variable unset, also when it was set before
	if (serialize_len == 0)
		unsetenv(restart_var[kind]);
	else
		setenv(restart_var[kind], serialize_buf, 1);
}

// ---------------------------------------------------------------- reading

enum { MAX_FIELDS = 30 };

// The fields of one record, each ended by a NUL where its separator stood.
struct restart_fields {
	char *start[MAX_FIELDS];
	size_t len[MAX_FIELDS];
	int count;
};

long field_long(const restart_fields &f, int i)
{
	return strtol(f.start[i], nullptr, 0);
}

// A restored number takes the place the item took from the counter, which
// then stands at the highest number given out.
void renumber(int *number, int *counter, int saved_counter, long restored)
{
	*number = static_cast<int>(restored);
	*counter = saved_counter > *number ? saved_counter : *number;
}

void restore_breakpoint_record(const restart_fields &f)
{
	if (f.count < 6)
		return;
	source_entry *s = lookup_source_entry(f.start[0]);
	if (s == nullptr)
		return;
	long line = field_long(f, 1);
	if (line < 1 || line > s->line_count)
		return;
	int counter = watch_list.number;
	breakpoint *b = restore_breakpoint(s->name, line);
	if (b == nullptr) {
		watch_list.number = counter;
		return;
	}
	b->flags = static_cast<uint16_t>(field_long(f, 2));
	b->ignore_count = field_long(f, 3);
	b->hit_count = field_long(f, 4);
	renumber(&b->number, &watch_list.number, counter, field_long(f, 5));
	if (f.count > 6 && f.len[6] > 0)
		run_command_string(f.start[6]);
	if (f.count >= 8)
		(void) parse_condition(D_break, b->number, f.start[7]);
}

watch_item *unserialize_list_item(watch_item *list, const restart_fields &f)
{
	if (f.count < 3)
		return nullptr;
	long number = field_long(f, 0);
	int kind = static_cast<int>(field_long(f, 1));
	int counter = list->number;
	watch_item *w = nullptr;
	int next;
	if (kind == WATCH_FIELD) {
		w = restore_item(list, D_field, make_number_node(strtod(f.start[2], nullptr)), nullptr, 0);
		next = 3;
	} else {
		const char *pname;
		NODE *symbol = resolve_symbol(f.start[2], &pname);
		if (symbol == nullptr)
			return nullptr;
		if (kind == WATCH_ELEMENT) {
			long n = f.count > 3 ? field_long(f, 3) : -1;
			if (n < 1 || n > (f.count - 4) / 2)
				return nullptr;
			NODE **subs = static_cast<NODE **>(emalloc(n * sizeof(NODE *), "unserialize_list_item", "subs"));
			for (long i = 0; i < n; i++) {
				int k = 4 + 2 * static_cast<int>(i);
				long len = field_long(f, k);
				// never past the end of the text's own field
				size_t have = f.len[k + 1];
				size_t take = len < 0 ? 0 : static_cast<size_t>(len) < have ? static_cast<size_t>(len) : have;
				subs[i] = make_str_node(f.start[k + 1], take, 0);
			}
			w = restore_item(list, D_subscript, symbol, subs, static_cast<int>(n));
			if (w == nullptr) {
				for (long i = 0; i < n; i++)
					DEREF(subs[i]);
				free(subs);
			}
			next = 4 + 2 * static_cast<int>(n);
		} else {
			w = restore_item(list, D_variable, symbol, nullptr, 0);
			next = 3;
		}
	}
	if (w == nullptr) {
		list->number = counter;
		return nullptr;
	}
	if (list == &display_list) {
		w->number = static_cast<int>(number);
		list->number = w->number;
		return w;
	}
	renumber(&w->number, &list->number, counter, number);
	(void) init_watch_value(w);
	if (next < f.count && f.len[next] > 0)
		run_command_string(f.start[next]);
	if (next + 1 < f.count)
		(void) parse_condition(D_watch, w->number, f.start[next + 1]);
	return w;
}

void restore_option(const restart_fields &f)
{
	if (f.count < 2)
		return;
	for (int i = 0; debug_option_table[i].name != nullptr; i++) {
		if (strncmp(debug_option_table[i].name, f.start[0], f.len[0]) == 0) {
			debug_option_table[i].assign(f.start[1]);
			return;
		}
	}
}

void unserialize_list(int kind)
{
	const char *value = getenv(restart_var[kind]);
	if (value == nullptr)
		return;
	char *text = estrdup(value, strlen(value));
	char *p = text;
	for (;;) {
		char *end = strchr(p, RSEP);
		if (end == nullptr) {
			unsetenv(restart_var[kind]);
			break;
		}
		*end = '\0';
		if (kind == KIND_HISTORY) {
			add_history(p);
			p = end + 1;
			continue;
		}
		restart_fields f;
		f.count = 0;
		for (char *q = p; q < end;) {
			char *sep = static_cast<char *>(memchr(q, FSEP, static_cast<size_t>(end - q)));
			if (sep == nullptr)
				break;
			if (f.count == MAX_FIELDS)
				break;
			*sep = '\0';
			f.start[f.count] = q;
			f.len[f.count] = static_cast<size_t>(sep - q);
			f.count++;
			q = sep + 1;
		}
		// more fields than any record has: not ours, left as it is
		if (f.count == MAX_FIELDS)
			break;
		switch (kind) {
		case KIND_BREAK:
			restore_breakpoint_record(f);
			break;
		case KIND_WATCH:
			(void) unserialize_list_item(&watch_list, f);
			break;
		case KIND_DISPLAY:
			(void) unserialize_list_item(&display_list, f);
			break;
		case KIND_OPTION:
			restore_option(f);
			break;
		default:
			break;
		}
		p = end + 1;
	}
	free(text);
}

// The program started again must not find our state among its variables.
void hide_from_environ(const char *name)
{
	NODE *sub = make_str_node(name, strlen(name), 0);
	NODE *value = in_array(ENVIRON_node, sub);
	if (value != nullptr) {
		(void) assoc_remove(ENVIRON_node, sub);
		DEREF(value);
	}
	DEREF(sub);
}

}  // namespace

// ---------------------------------------------------------------- entry points

void init_restart()
{
	// The binary itself, never a search along PATH, which the program can
	// change through ENVIRON.
	size_t size = 256;
	for (;;) {
		char *buf = static_cast<char *>(emalloc(size, "init_restart", "path"));
		ssize_t n = readlink("/proc/self/exe", buf, size);
		if (n > 0 && static_cast<size_t>(n) < size) {
			buf[n] = '\0';
			self_path = buf;
			return;
		}
		free(buf);
		if (n < 0 || size > 65536)
			break;
		size *= 2;
	}
	const char *arg0 = d_argv != nullptr ? d_argv[0] : nullptr;
	if (arg0 != nullptr && strchr(arg0, '/') != nullptr)
		self_path = estrdup(arg0, strlen(arg0));
}

void restart_debugger()
{
	serialize_list(KIND_BREAK);
	serialize_list(KIND_WATCH);
	serialize_list(KIND_DISPLAY);
	serialize_list(KIND_OPTION);
	setenv(restart_flag, "true", 1);
	debugger_shutdown_io();
	if (self_path != nullptr)
		execv(self_path, d_argv);
	fputs("Failed to restart debugger", out_fp);
	exit_program(EXIT_FAILURE);
}

bool restore_debugger_state(bool *run_now)
{
	*run_now = false;
	const char *flag = getenv(restart_flag);
	if (flag == nullptr)
		return false;
	bool run = strcasecmp(flag, "true") == 0;
	for (int kind = KIND_BREAK; kind <= KIND_OPTION; kind++)
		unserialize_list(kind);
	unsetenv(restart_flag);
	hide_from_environ(restart_flag);
	for (int kind = KIND_BREAK; kind <= KIND_OPTION; kind++)
		hide_from_environ(restart_var[kind]);
	fputs("Restarting ...\n", out_fp);
	*run_now = run;
	return true;
}
