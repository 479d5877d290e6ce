// inspect.cpp: the debugger's view of the running program: call frames and
// the commands that select them, names resolved in the selected frame,
// `print', `printf' and `set', `info', and statements run on the spot
// (`eval').
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "debug/breakpoints.h"
#include "debug/command.h"
#include "debug/inspect.h"
#include "debug/listing.h"
#include "debug/options.h"
#include "debug/shell.h"
#include "debug/stepping.h"
#include "front/codegen.h"
#include "front/dump.h"
#include "front/source.h"
#include "interp/eval.h"
#include "interp/format.h"
#include "interp/interpret.h"
#include "io/field.h"
#include "values/array.h"
#include "values/msg.h"
#include "values/symbol.h"

// Answers debugger commands about a running program through one shared selection, cur_frame. A
// name is sought among the selected frame's parameters first and then among the globals, and the
// node found is printed, passed to the formatter or changed in place. Arguments arrive as a linked
// list in which an element is followed by its subscripts; element_walk follows those down the
// sub-arrays, and after_subscripts steps past them. Listings that may be long use gprintf after
// initialize_pager, while short answers go straight to out_fp. Evaluated statements ignore the
// selection: they run in frame 0 under a parse context of their own.
long cur_frame;

// ---------------------------------------------------------------- frames

NODE *find_frame(long num)
{
	vorn_assert(num >= 0);
	if (num == 0)
		return current_frame;
	// Callers exist only while the program runs, so a command has to pass require_running, or test
	// prog_running, before it asks for a frame above 0.
	vorn_assert(prog_running == true);
	vorn_assert(num <= fcall_count);
	vorn_assert(caller_frame(num) != nullptr);
	return caller_frame(num);
}

INSTRUCTION *frame_position(long num, const char **src)
{
	// Frame 0 has no frame below it to hold its position, so the live globals give it. For frame 2
	// the file is kept in frame 2 itself, but the instruction is the return_point of frame 1.
	if (num == 0) {
		*src = current_source;
		return cur_pc;
	}
	// a caller stands at its call, which the frame below keeps
	*src = find_frame(num)->saved_source;
	return find_frame(num - 1)->return_point;
}

// The file and line shown for frame num.
static long frame_line(long num, const char **src)
{
	INSTRUCTION *pos = frame_position(num, src);
	return num == 0 ? current_line : pos->source_line;
}

NODE *frame_function()
{
	return prog_running ? find_frame(cur_frame)->func_node : nullptr;
}

// The printer is a parameter so that a signature can go straight to a stream with fprintf or
// through the pager with gprintf. In the second case the pieces gather in the pager's buffer until
// the location adds the newline, so a paged call needs with_location.
void print_func_signature(NODE *func, print_func_t print_func, FILE *fp, bool with_location)
{
	print_func(fp, "%s(", func->vname);
	for (int i = 0; i < func->param_cnt; i++)
		print_func(fp, i == 0 ? "%s" : ", %s", func->fparms[i].vname);
	print_func(fp, ")");
	if (with_location) {
		INSTRUCTION *code = func->code;
		print_func(fp, " in file `%s', line %d\n", code->source_file(), static_cast<int>(code->source_line));
	}
}

void print_frame_position(NODE *func, const char *file, long line)
{
	if (func == nullptr)
		fputs("main()", out_fp);
	else
		print_func_signature(func, fprintf, out_fp, false);
	fprintf(out_fp, " at `%s':%ld", file, line);
}

void print_numbered_frame(long num)
{
	vorn_assert(prog_running == true);
	const char *src;
	long line = frame_line(num, &src);
	fprintf(out_fp, num == 0 ? "#%ld\t " : "#%ld\tin ", num);
	print_frame_position(find_frame(num)->func_node, src, line);
	fputc('\n', out_fp);
}

static void print_cur_frame_and_sourceline()
{
	vorn_assert(prog_running == true);
	print_numbered_frame(cur_frame);
	const char *src;
	long line = frame_line(cur_frame, &src);
	(void) print_lines(src, line, 1);
	long first = line - opt_listsize / 2;
	last_listed_line = first > 0 ? first : 0;
}

int do_backtrace(command_arg *arg, int)
{
	if (!require_running())
		return 0;
	// A positive count keeps the innermost frames and a negative one the outermost. With
	// fcall_count 4, a count of 2 shows frames 0 and 1, while -2 gives first = 4 - 2 + 1 = 3 and
	// shows frames 3 and 4. A count of 0 leaves last at -1, so no frame is shown, only the note
	// that more follow.
	long first = 0;
	long last = fcall_count;
	if (arg != nullptr && arg->type == D_int) {
		long n = arg->a_int;
		if (n >= 0) {
			if (n - 1 < last)
				last = n - 1;
		} else {
			first = fcall_count + n + 1;
			if (first < 0)
				first = 0;
		}
	}
	for (long i = first; i <= last; i++)
		print_numbered_frame(i);
	if (last < fcall_count)
		fputs("More stack frames follow ...\n", out_fp);
	return 0;
}

int do_frame(command_arg *arg, int)
{
	if (!require_running())
		return 0;
	if (arg != nullptr && arg->type == D_int) {
		// A number out of range leaves the earlier selection as it was.
		if (arg->a_int < 0 || arg->a_int > fcall_count) {
			debugger_error("invalid frame number");
			return 0;
		}
		cur_frame = arg->a_int;
	}
	print_cur_frame_and_sourceline();
	return 0;
}

// Unlike do_frame, this does not refuse a step that goes too far: it stops at the nearest end.
// From frame 1, `down 5' computes -4 and selects frame 0. A negative count moves the other way.
static int move_frame(command_arg *arg, long direction)
{
	if (!require_running())
		return 0;
	long n = arg != nullptr && arg->type == D_int ? arg->a_int : 1;
	long f = cur_frame + direction * n;
	cur_frame = f < 0 ? 0 : f > fcall_count ? fcall_count : f;
	print_cur_frame_and_sourceline();
	return 0;
}

int do_up(command_arg *arg, int)
{
	return move_frame(arg, 1);
}

int do_down(command_arg *arg, int)
{
	return move_frame(arg, -1);
}

// ---------------------------------------------------------------- names

NODE *resolve_symbol(const char *name, const char **pname)
{
	*pname = nullptr;
	// The range test keeps find_frame's assertions from failing on a selection that does not fit
	// the present call depth; the lookup then goes to the globals alone.
	if (prog_running && cur_frame >= 0 && cur_frame <= fcall_count) {
		NODE *f = find_frame(cur_frame);
		NODE *func = f->func_node;
		for (int i = 0; func != nullptr && i < func->param_cnt; i++) {
			if (strcmp(func->fparms[i].vname, name) != 0)
				continue;
			NODE *r = f->stack != nullptr ? f->stack[i] : nullptr;
			// An array passed as an argument is held as a reference. Following it here lets
			// callers test for Node_var_array without knowing about references.
			if (r != nullptr && r->type == Node_array_ref)
				r = r->target_array;
			if (r != nullptr) {
				*pname = func->fparms[i].vname;
				return r;
			}
			// The parameter's slot gave no node, so the search goes on among the globals.
			break;
		}
	}
	NODE *r = lookup_name(name);
	if (r == nullptr)
		fprintf(out_fp, "no symbol `%s' in current context\n", name);
	return r;
}

static NODE *resolve_array(const char *name)
{
	const char *pname;
	NODE *r = resolve_symbol(name, &pname);
	// Null is passed on without a second message, because resolve_symbol has already written one.
	if (r != nullptr && r->type != Node_var_array) {
		fprintf(out_fp, "`%s' is not an array\n", name);
		return nullptr;
	}
	return r;
}

// The hook that refreshes a value belongs to a global, so is_param has to be true for a node taken
// from a frame.
void show_symbol_value(NODE *symbol, bool is_param)
{
	switch (symbol->type) {
	case Node_var:
		// NR, FNR and the like are brought up to date first
		if (!is_param && symbol->update_hook != nullptr)
			symbol->update_hook();
		print_value_line(fprintf, out_fp, symbol->value);
		break;
	case Node_var_array:
		fprintf(out_fp, "array, %ld elements\n", static_cast<long>(assoc_length(symbol)));
		break;
	case Node_var_new:
		fputs("untyped variable\n", out_fp);
		break;
	case Node_func:
		fputs("`function'\n", out_fp);
		break;
	default:
		break;
	}
}

// A field's value; null after the error line of a negative number (a
// number too large for a field index arrives negative).
static NODE *field_value(long n)
{
	if (n < 0) {
		debugger_error("attempt to access field %ld", n);
		return nullptr;
	}
	return *field_reference(n, nullptr);
}

static long field_number(NODE *n)
{
	return static_cast<long>(double_to_int64(force_number(n)->number));
}

void show_field(long n)
{
	NODE *v = field_value(n);
	if (v == nullptr)
		return;
	// These are comparisons of pointers, not of text. A field with an empty string node of its own
	// is therefore shown as a value.
	if (v == Null_field || v == Nnull_string) {
		fprintf(out_fp, "$%ld = uninitialized field\n", n);
		return;
	}
	fprintf(out_fp, "$%ld = ", n);
	print_value_line(fprintf, out_fp, v);
}

// The value line of an element: a value, or (in SYMTAB and FUNCTAB) the
// symbol it names.
static void element_value_line(print_func_t print_func, NODE *e)
{
	switch (e->type) {
	case Node_var:
		print_value_line(print_func, out_fp, e->value);
		break;
	case Node_var_new:
		print_func(out_fp, "untyped variable\n");
		break;
	case Node_func:
	case Node_builtin_func:
	case Node_ext_func:
		print_func(out_fp, "`function'\n");
		break;
	default:
		print_value_line(print_func, out_fp, e);
		break;
	}
}

// Lists every leaf in ascending index order, sub-arrays under their own
// names; 1 when the listing was abandoned.
static int show_array(NODE *array, const char *name)
{
	if (assoc_empty(array))
		return gprintf(out_fp, "array `%s' is empty\n", name) < 0;
	size_t n = 0;
	NODE **list = assoc_list(array, "@ind_str_asc", SORT_FOR_IN, &n);
	int quit = 0;
	for (size_t i = 0; i < n; i++) {
		NODE *subs = list[i];
		// After the user quits, the loop still runs to the end, because every index in the list
		// holds a reference that has to be given back.
		if (quit == 0) {
			NODE *e = in_array(array, subs);
			if (e != nullptr && e->type == Node_var_array) {
				quit = show_array(e, e->vname);
			} else if (e != nullptr) {
				NODE *s = force_string(subs);
				// This piece has no newline, so gprintf keeps it until element_value_line
				// completes the line. If the user quits at that point, the result is not looked at
				// there; the next gprintf answers -1 and ends the listing.
				if (gprintf(out_fp, "%s[\"%.*s\"] = ", name, static_cast<int>(s->stlen), s->stptr) < 0)
					quit = 1;
				else
					element_value_line(gprintf, e);
			}
		}
		DEREF(subs);
	}
	free(list);
	return quit;
}

// For a[1][2] the list holds the name with a_count 2, then two subscript arguments. Starting at
// the first subscript and moving twice lands on the argument after the element. A count of 0 gives
// just the next argument, and a list that ends early gives null.
static command_arg *after_subscripts(command_arg *arg)
{
	command_arg *a = arg->next;
	for (long i = 0; i < arg->a_count && a != nullptr; i++)
		a = a->next;
	return a;
}

// The walk of an element argument (a name and its subscripts) down its
// sub-arrays; `array' is null after the error line of a bad name.
struct element_walk {
	NODE *array;            // holds the element the current subscript names
	const char *name;       // the array's name for messages
	command_arg *sub;       // the current subscript
	long left;              // subscripts from the current one on

	// A bad name leaves array null, which makes more() false from the start, so the loops over the
	// walk need no error check of their own.
	explicit element_walk(command_arg *a)
		: array(resolve_array(a->a_string)), name(a->a_string), sub(a->next), left(a->a_count)
	{
	}
	// Has to be true before element(), len() or text() is used, since those read the current
	// subscript.
	bool more() const { return array != nullptr && left > 0; }
	bool last() const { return left == 1; }
	NODE *element() const { return in_array(array, sub->a_node); }
	// the length and text of the current subscript, for "%.*s"
	int len() const { return static_cast<int>(force_string(sub->a_node)->stlen); }
	const char *text() const { return force_string(sub->a_node)->stptr; }
	// Goes down one level. The node must be an array with a vname, because the name used in
	// messages changes together with the array.
	void enter(NODE *e)
	{
		array = e;
		name = e->vname;
		sub = sub->next;
		left--;
	}
	void not_in_array() const
	{
		fprintf(out_fp, "[\"%.*s\"] not in array `%s'\n", len(), text(), name);
	}
	void write_element(NODE *e) const
	{
		fprintf(out_fp, "%s[\"%.*s\"] = ", name, len(), text());
		element_value_line(fprintf, e);
	}
};

// Here every subscript has to lead to a sub-array. With no subscripts, left is 0 at once, the loop
// is skipped and the whole array is listed.
static void print_array_item(command_arg *a)
{
	element_walk w(a);
	while (w.more()) {
		NODE *e = w.element();
		if (e == nullptr) {
			w.not_in_array();
			return;
		}
		if (e->type != Node_var_array) {
			fprintf(out_fp, "`%s[\"%.*s\"]' is not an array\n", w.name, w.len(), w.text());
			return;
		}
		w.enter(e);
	}
	if (w.array == nullptr)
		return;
	initialize_pager(out_fp);
	(void) show_array(w.array, w.name);
}

static void print_element(command_arg *a)
{
	vorn_assert(a->a_count > 0);
	element_walk w(a);
	while (w.more()) {
		NODE *e = w.element();
		if (e == nullptr) {
			w.not_in_array();
			return;
		}
		if (e->type != Node_var_array) {
			// a scalar ends the walk, also before the last subscript
			w.write_element(e);
			return;
		}
		// A sub-array named by the last subscript gets a line with its element count; its contents
		// are not listed.
		if (w.last()) {
			fprintf(out_fp, "%s = ", e->vname);
			show_symbol_value(e, false);
			return;
		}
		w.enter(e);
	}
}

int do_print_var(command_arg *arg, int)
{
	for (command_arg *a = arg; a != nullptr; ) {
		// The usual step to the next argument; the two array cases replace it so that subscripts
		// are not taken for arguments. An argument that fails writes its own message, and the ones
		// after it are still printed.
		command_arg *next = a->next;
		switch (a->type) {
		case D_variable: {
			const char *pname;
			NODE *r = resolve_symbol(a->a_string, &pname);
			if (r != nullptr) {
				fprintf(out_fp, "%s = ", a->a_string);
				show_symbol_value(r, pname != nullptr);
			}
			break;
		}
		case D_field:
			show_field(field_number(a->a_node));
			break;
		case D_array:
			print_array_item(a);
			next = after_subscripts(a);
			break;
		case D_subscript:
			print_element(a);
			next = after_subscripts(a);
			break;
		default:
			break;
		}
		a = next;
	}
	return 0;
}

// ---------------------------------------------------------------- printf

// The value an element names for printf: null after an error line.
static NODE *element_for_printf(command_arg *a)
{
	element_walk w(a);
	while (w.more()) {
		NODE *e = w.element();
		if (w.last()) {
			// A missing last element counts as an empty value, as an unset variable does, whereas
			// a missing sub-array on the way is an error.
			if (e == nullptr)
				return Nnull_string;
			if (e->type == Node_var_array) {
				debugger_error("attempt to use array `%s[\"%.*s\"]' in a scalar context", w.name, w.len(), w.text());
				return nullptr;
			}
			// An element can itself be a variable node, as in SYMTAB; the formatter needs the
			// value inside it.
			return e->type == Node_var ? e->value : e;
		}
		if (e == nullptr) {
			debugger_error("[\"%.*s\"] not in array `%s'", w.len(), w.text(), w.name);
			return nullptr;
		}
		if (e->type != Node_var_array) {
			debugger_error("attempt to use scalar `%s[\"%.*s\"]' as array", w.name, w.len(), w.text());
			return nullptr;
		}
		w.enter(e);
	}
	return nullptr;
}

// The node returned still belongs to the variable, field or argument it came from. do_print_f
// takes no reference to it and must not release it.
static NODE *value_for_printf(command_arg *a)
{
	switch (a->type) {
	case D_variable: {
		const char *pname;
		NODE *r = resolve_symbol(a->a_string, &pname);
		if (r == nullptr)
			return nullptr;
		if (r->type == Node_var_new)
			return Nnull_string;
		if (r->type != Node_var) {
			debugger_error("`%s' is not a scalar variable", a->a_string);
			return nullptr;
		}
		return r->value;
	}
	case D_node:
		return a->a_node;
	case D_field:
		return field_value(field_number(a->a_node));
	case D_subscript:
		return element_for_printf(a);
	default:
		return nullptr;
	}
}

int do_print_f(command_arg *arg, int)
{
	long count = 0;
	// This loop and the one that fills tmp have to step in the same way, or the array would have
	// the wrong size. For `printf "%s", a[1][2]' both count two values.
	for (command_arg *a = arg; a != nullptr; a = a->type == D_subscript ? after_subscripts(a) : a->next)
		count++;
	if (count == 0)
		return 0;
	NODE **tmp = static_cast<NODE **>(emalloc(count * sizeof(NODE *), "do_print_f", "tmp"));
	long i = 0;
	for (command_arg *a = arg; a != nullptr; a = a->type == D_subscript ? after_subscripts(a) : a->next) {
		NODE *v = value_for_printf(a);
		// The helper has written its message, so one bad argument drops the whole command before
		// anything is printed. Only the pointer array is freed, not the nodes in it.
		if (v == nullptr) {
			free(tmp);
			return 0;
		}
		tmp[i++] = v;
	}
	// The format is the first value, and format_tree is given the whole array with a count that
	// includes it.
	NODE *fmt = force_string(tmp[0]);

	// a format error is fatal: it comes back here and prints nothing
	int saved_exit_value = exit_value;
	NODE *r = nullptr;
	// The trap has to be armed before the call and disarmed on both ways out, which is why the
	// decrement stands after the catch and not inside the try.
	fatal_trap_armed++;
	try {
		r = format_tree(fmt->stptr, fmt->stlen, tmp, count);
	} catch (const fatal_unwind &) {
		r = nullptr;
	}
	fatal_trap_armed--;
	// A failed format must not change the exit status of the program being debugged.
	exit_value = saved_exit_value;
	if (r != nullptr) {
		// Written by length, so that NUL bytes in the result are output too. The result is ours
		// and is released afterwards, unlike the values in tmp.
		fwrite(r->stptr, 1, r->stlen, out_fp);
		DEREF(r);
	}
	free(tmp);
	return 0;
}

// ---------------------------------------------------------------- set

static void set_field(command_arg *target, NODE *value)
{
	long n = field_number(target->a_node);
	if (n < 0) {
		debugger_error("attempt to access field %ld", n);
		return;
	}
	vorn_assert(n >= 0);
	var_hook_t assign = nullptr;
	// A non-null second argument asks for the hook that goes with changing the field; field_value
	// passes null because it only reads.
	NODE **lhs = field_reference(n, &assign);
	if (assign != nullptr)
		assign();
	unref(*lhs);
	*lhs = dupnode(value);
	force_string(*lhs);
	if (assign == reset_record)
		fix_field0_text();
	show_field(n);
}

static void set_element(command_arg *target, NODE *value)
{
	vorn_assert(target->a_count > 0);
	element_walk w(target);
	while (w.more()) {
		// Tested at each level, before any lookup could add an entry.
		if (w.array == SYMTAB || w.array == FUNCTAB) {
			debugger_error("cannot assign to elements of %s", w.array == SYMTAB ? "SYMTAB" : "FUNCTAB");
			return;
		}
		NODE *subs = w.sub->a_node;
		NODE *e = w.element();
		if (!w.last()) {
			// A missing sub-array on the way is created. In `set a["x"]["y"] = 1' with no a["x"],
			// the first pass puts a new array under "x", and the second stores 1 in it. The vname
			// has to be set before enter, which takes it as the name for messages.
			if (e == nullptr) {
				e = new_array_node();
				e->parent = w.array;
				e->vname = estrdup(w.text(), static_cast<size_t>(w.len()));
				NODE **lhs = assoc_lookup(w.array, subs);
				unref(*lhs);
				*lhs = e;
				assoc_store(w.array, subs);
			} else if (e->type != Node_var_array) {
				debugger_error("attempt to use scalar `%s[\"%.*s\"]' as array", w.name, w.len(), w.text());
				return;
			}
			w.enter(e);
			continue;
		}
		if (e != nullptr && e->type == Node_var_array) {
			debugger_error("attempt to use array `%s[\"%.*s\"]' in a scalar context", w.name, w.len(), w.text());
			return;
		}
		NODE **lhs = assoc_lookup(w.array, subs);
		// The slot gives up its old value and takes a reference of its own, because the command's
		// argument list still holds the value.
		unref(*lhs);
		*lhs = dupnode(value);
		assoc_store(w.array, subs);
		w.write_element(*lhs);
		return;
	}
}

static void set_variable(command_arg *target, NODE *value)
{
	const char *pname;
	NODE *r = resolve_symbol(target->a_string, &pname);
	if (r == nullptr)
		return;
	// An untyped name becomes a scalar with the null string first, so that the code below has an
	// old value to release.
	if (r->type == Node_var_new) {
		r->type = Node_var;
		r->value = dupnode(Nnull_string);
	}
	if (r->type != Node_var) {
		debugger_error("`%s' is not a scalar variable", target->a_string);
		return;
	}
	unref(r->value);
	r->value = dupnode(value);
	// Only a global's hook runs. A parameter that shares the name of a special variable must not
	// trigger it.
	if (pname == nullptr && r->assign_hook != nullptr)
		r->assign_hook();
	fprintf(out_fp, "%s = ", target->a_string);
	show_symbol_value(r, pname != nullptr);
}

int do_set_var(command_arg *arg, int)
{
	if (arg == nullptr)
		return 0;
	// The value has to follow the target directly, after the subscripts if the target is an
	// element; with anything else there the command does nothing.
	command_arg *v = arg->type == D_subscript ? after_subscripts(arg) : arg->next;
	if (v == nullptr || v->type != D_node)
		return 0;
	switch (arg->type) {
	case D_field:
		set_field(arg, v->a_node);
		break;
	case D_subscript:
		set_element(arg, v->a_node);
		break;
	case D_variable:
		set_variable(arg, v->a_node);
		break;
	default:
		break;
	}
	return 0;
}

// ---------------------------------------------------------------- info

// The parameters of the selected frame from..to-1; "None in main()." and
// the empty texts for the cases without any.
static void info_params(bool args)
{
	if (!require_running())
		return;
	NODE *f = find_frame(cur_frame);
	NODE *func = f->func_node;
	if (func == nullptr) {
		fputs("None in main().\n", out_fp);
		return;
	}
	// The frame's own return_point is the call that made it, so its argument count tells what was
	// passed. The count is cut to the number of parameters, which bounds the slots read below.
	long passed = f->return_point->arg_count();
	if (passed > func->param_cnt)
		passed = func->param_cnt;
	// Parameters the call did not fill are the locals. For f(a, b, i) called as f(1, 2), passed is
	// 2, so the arguments are slots 0 and 1 and the only local is slot 2.
	long from = args ? 0 : passed;
	long to = args ? passed : func->param_cnt;
	if (from >= to) {
		fputs(args ? "No arguments.\n" : "No locals.\n", out_fp);
		return;
	}
	for (long i = from; i < to; i++) {
		NODE *r = f->stack[i];
		if (r->type == Node_array_ref)
			r = r->target_array;
		fprintf(out_fp, "%s = ", func->fparms[i].vname);
		show_symbol_value(r, true);
	}
}

static void info_frame()
{
	if (!require_running())
		return;
	fputs("Current frame: ", out_fp);
	print_numbered_frame(cur_frame);
	// Frame numbers grow towards the main program, so the caller is one higher and the frame
	// called is one lower. The outermost frame has no caller, and frame 0 has called nothing that
	// is still active.
	if (cur_frame < fcall_count) {
		fputs("Called by frame: ", out_fp);
		print_numbered_frame(cur_frame + 1);
	}
	if (cur_frame > 0) {
		fputs("Caller of frame: ", out_fp);
		print_numbered_frame(cur_frame - 1);
	}
}

static int print_function_entry(NODE *func, void *)
{
	print_func_signature(func, gprintf, out_fp, true);
	return 0;
}

int do_info(command_arg *arg, int)
{
	if (arg == nullptr || arg->type != D_argument)
		return 0;
	switch (arg->a_int) {
	case ARG_ARGS:
	case ARG_LOCALS:
		info_params(arg->a_int == ARG_ARGS);
		break;
	case ARG_BREAK:
		initialize_pager(out_fp);
		list_breakpoints();
		break;
	case ARG_DISPLAY:
	case ARG_WATCH:
		initialize_pager(out_fp);
		list_items(arg->a_int == ARG_WATCH ? &watch_list : &display_list);
		break;
	case ARG_FRAME:
		info_frame();
		break;
	case ARG_FUNCTIONS: {
		initialize_pager(out_fp);
		if (gprintf(out_fp, "All defined functions:\n\n") < 0)
			break;
		NODE **funcs = list_functions(true);
		(void) foreach_func(funcs, print_function_entry, nullptr);
		free(funcs);
		break;
	}
	case ARG_SOURCE:
		fprintf(out_fp, "Current source file: %s\n", cur_srcfile->name);
		fprintf(out_fp, "Number of lines: %d\n", cur_srcfile->line_count);
		break;
	case ARG_SOURCES:
		// The list is circular and srcfiles is its head, not a source, so the walk starts after it
		// and ends on coming back to it.
		for (source_entry *s = srcfiles->next; s != srcfiles; s = s->next) {
			bool file = s->kind == SOURCE_FILE || s->kind == SOURCE_INCLUDE;
			fprintf(out_fp, "Source file (lines): %s (%d)\n", file ? s->name : "cmd. line", s->line_count);
		}
		break;
	case ARG_VARIABLES: {
		initialize_pager(out_fp);
		if (gprintf(out_fp, "All defined variables:\n\n") < 0)
			break;
		NODE **vars = list_variables();
		print_vars(vars, gprintf, out_fp);
		free(vars);
		break;
	}
	default:
		break;
	}
	return 0;
}

// ---------------------------------------------------------------- eval

// The text defines the function @eval and nothing else: a rule or another
// function would outlive the context that holds its code.
static bool defines_only(const parse_context *ctxt, const NODE *f)
{
	// The context's rule list must have a single entry, and that entry must sit right behind the
	// first instruction of @eval. A rule or a second function would add an entry or put another
	// one first.
	const INSTRUCTION *first = ctxt->rule_list.nexti;
	return first == f->code + 1 && first->nexti == nullptr;
}

// Room for the eval's own parameters in the running frame, after the
// function's: each gets a fresh untyped slot. The frame's own slot array
// lives in one block with the frame (the interpreter keeps them together),
// so the longer array is a copy, given back when the eval ends.
struct extra_slots {
	NODE *frame = nullptr;
	NODE **old_stack = nullptr;
	int base = 0;
	int count = 0;

	// The evaluated code has to be compiled already, since its parameter list gives the count.
	// From here until remove(), the frame uses the longer array.
	void add(NODE *fr, NODE *func, NODE *eval_func)
	{
		frame = fr;
		old_stack = fr->stack;
		base = func->param_cnt;
		count = eval_func->param_cnt;
		if (count == 0)
			return;
		NODE **sp = static_cast<NODE **>(emalloc((base + count) * sizeof(NODE *), "do_eval",
							   "this_frame->stack"));
		// Only the pointers are copied. Both arrays share the slot nodes, so what the evaluated
		// statements assign to the function's variables is still there once the old array is back.
		if (base > 0)
			memcpy(sp, old_stack, base * sizeof(NODE *));
		fr->stack = sp;
		for (int i = 0; i < count; i++) {
			NODE *p = &eval_func->fparms[i];
			// The compiler numbered these parameters from 0. With 3 parameters in the function and
			// 2 in the evaluated code, indices 0 and 1 become 3 and 4, matching the slots filled
			// below.
			p->param_index += base;
			NODE *r = get_zeroed_node();
			r->type = Node_var_new;
			// The name is borrowed from the parameter, so the slot has to be gone before the
			// evaluated function is.
			r->vname = p->vname;
			sp[base + i] = r;
		}
	}

	// Does nothing when add() was not called or found no parameters, so do_eval can call it on
	// every path that ran code.
	void remove()
	{
		if (count == 0)
			return;
		NODE **sp = frame->stack;
		for (int i = 0; i < count; i++) {
			// The statements may have turned the untyped slot into a scalar or an array, and each
			// kind has its own contents to release before the node is given back.
			NODE *r = sp[base + i];
			if (r->type == Node_var)
				DEREF(r->value);
			else if (r->type == Node_var_array)
				assoc_clear(r);
			push_free_node(r);
		}
		free(sp);
		frame->stack = old_stack;
	}
};

int do_eval(command_arg *arg, int)
{
	if (arg == nullptr || arg->type != D_string)
		return 0;
	// This is the running frame, whatever frame the user has selected.
	NODE *this_frame = prog_running ? find_frame(0) : nullptr;
	NODE *this_func = this_frame != nullptr ? this_frame->func_node : nullptr;

	// The running function's parameters must be visible while the text is parsed, so that its
	// names mean that function's variables. They are taken out again right after parsing, also
	// when parsing failed.
	if (this_func != nullptr)
		install_params(this_func);
	parse_context *ctxt = new_context();
	ctxt->install_func = record_context_symbol;
	push_context(ctxt);
	(void) add_source(SOURCE_TEXT, arg->a_string, srcfiles, nullptr, nullptr);
	// the code must compile to its plain shape, without counters
	uint32_t saved_flags = option_flags;
	option_flags &= ~(debugger_code_cleared_flags | uint32_t{OPT_PRETTY_PRINT} | uint32_t{OPT_PROFILE});
	INSTRUCTION *code = nullptr;
	int ret = parse_program(&code, true);
	option_flags = saved_flags;
	if (this_func != nullptr)
		remove_params(this_func);

	NODE *f = ret == 0 ? lookup_name("@eval") : nullptr;
	if (ret == 0) {
		vorn_assert(f != nullptr);
		// The text can compile and still be refused; setting ret sends this case through the same
		// cleanup as a syntax error.
		if (!defines_only(ctxt, f)) {
			debugger_error("only statements are allowed in `eval'");
			ret = 1;
		}
	}
	if (ret != 0) {
		pop_context();
		free_code_context(ctxt, false);
		return 0;
	}

	extra_slots slots;
	INSTRUCTION *run;
	if (this_func != nullptr) {
		// the body runs in the running frame, its locals and parameters in reach
		f->code->source_file() = cur_srcfile->name;
		// The body is entered without a call, so there is no call of its own to return from.
		// Stopping at its end leaves the program's frame in place.
		f->code->lastrule_inst()->opcode = Op_stop;
		if (f->param_cnt > 0)
			slots.add(this_frame, this_func, f);
		run = f->code;
	} else {
		// In the main program there is no function frame to borrow. A small call to @eval without
		// arguments, followed by a stop, gives the code a frame through the ordinary call path.
		run = bcalloc(Op_func_call, 2, 0);
		run->func_name() = estrdup(f->vname, strlen(f->vname));
		run->func_body() = f;
		run->arg_count() = 0;
		run->nexti = bcalloc(Op_stop, 1, 0);
	}

	// A null result marks an evaluation that did not succeed, and ok carries this to the cleanup
	// of the context below.
	NODE *r = execute_code(run);
	bool ok = r != nullptr;
	if (r != nullptr)
		DEREF(r);
	// Has to come before the context is freed, because the slots and their count depend on the
	// parameters of the evaluated function.
	slots.remove();

	pop_context();
	// the names a successful evaluation made stay; @eval itself goes
	if (ok)
		discard_symbol(f);
	free_code_context(ctxt, ok);
	return 0;
}
