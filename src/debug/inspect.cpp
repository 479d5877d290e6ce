// inspect.cpp: `print' of variables and fields, and `info'.
#include <cstdio>
#include <cstring>

#include "debug/command.h"
#include "debug/inspect.h"
#include "debug/options.h"
#include "debug/shell.h"
#include "front/dump.h"
#include "interp/interpret.h"
#include "io/field.h"
#include "values/array.h"
#include "values/msg.h"
#include "values/symbol.h"

long cur_frame;

// ---------------------------------------------------------------- frames

NODE *find_frame(long num)
{
	vorn_assert(num >= 0);
	if (num == 0)
		return current_frame;
	vorn_assert(prog_running == true);
	vorn_assert(num <= fcall_count);
	vorn_assert(fcall_list[num] != nullptr);
	return fcall_list[num];
}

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
	NODE *f = find_frame(num);
	if (num == 0) {
		fprintf(out_fp, "#%ld\t ", num);
		print_frame_position(f->func_node, current_source, current_line);
	} else {
		// the line of a caller is that of its call, which the frame below keeps
		fprintf(out_fp, "#%ld\tin ", num);
		print_frame_position(f->func_node, f->saved_source, find_frame(num - 1)->return_point->source_line);
	}
	fputc('\n', out_fp);
}

// ---------------------------------------------------------------- names

NODE *resolve_symbol(const char *name, const char **pname)
{
	*pname = nullptr;
	if (prog_running && cur_frame >= 0 && cur_frame <= fcall_count) {
		NODE *f = find_frame(cur_frame);
		NODE *func = f->func_node;
		for (int i = 0; func != nullptr && i < func->param_cnt; i++) {
			if (strcmp(func->fparms[i].vname, name) != 0)
				continue;
			NODE *r = f->stack != nullptr ? f->stack[i] : nullptr;
			if (r != nullptr && r->type == Node_array_ref)
				r = r->target_array;
			if (r != nullptr) {
				*pname = func->fparms[i].vname;
				return r;
			}
			break;
		}
	}
	NODE *r = lookup_name(name);
	if (r == nullptr)
		fprintf(out_fp, "no symbol `%s' in current context\n", name);
	return r;
}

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

void show_field(long n)
{
	// a number too large for a field index arrives negative
	if (n < 0) {
		debugger_error("attempt to access field %ld", n);
		return;
	}
	NODE *v = *field_reference(n, nullptr);
	if (v == Null_field || v == Nnull_string) {
		fprintf(out_fp, "$%ld = uninitialized field\n", n);
		return;
	}
	fprintf(out_fp, "$%ld = ", n);
	print_value_line(fprintf, out_fp, v);
}

int do_print_var(command_arg *arg, int)
{
	for (command_arg *a = arg; a != nullptr; a = a->next) {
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
			show_field(static_cast<long>(double_to_int64(force_number(a->a_node)->number)));
			break;
		case D_array:
		case D_subscript:
			// the subscripts that follow belong to the name
			for (long i = 0; i < a->a_count && a->next != nullptr; i++)
				a = a->next;
			break;
		default:
			break;
		}
	}
	return 0;
}

int do_info(command_arg *arg, int)
{
	if (arg == nullptr || arg->type != D_argument)
		return 0;
	switch (arg->a_int) {
	case ARG_SOURCE:
		fprintf(out_fp, "Current source file: %s\n", cur_srcfile->name);
		fprintf(out_fp, "Number of lines: %d\n", cur_srcfile->line_count);
		break;
	case ARG_SOURCES:
		for (source_entry *s = srcfiles->next; s != srcfiles; s = s->next) {
			bool file = s->kind == SOURCE_FILE || s->kind == SOURCE_INCLUDE;
			fprintf(out_fp, "Source file (lines): %s (%d)\n", file ? s->name : "cmd. line", s->line_count);
		}
		break;
	default:
		break;
	}
	return 0;
}
