// dump.cpp: the front end's reports beside the parse: the variable dump
// (--dump-variables) and its value lines.
#include "front/dump.h"

#include <cerrno>

#include "front/codegen.h"
#include "interp/eval.h"
#include "profile/pretty.h"
#include "values/msg.h"

void print_value_line(print_func_t print_func, FILE *fp, NODE *value)
{
	if (value == Nnull_string) {
		print_func(fp, "uninitialized scalar\n");
	} else if ((value->flags & REGEX) != 0) {
		print_func(fp, "@/%.*s/\n", static_cast<int>(value->stlen), value->stptr);
	} else if ((value->flags & STRING) != 0) {
		print_string_literal(print_func, fp, value->stptr, value->stlen, '"', false);
		print_func(fp, "\n");
	} else if ((value->flags & NUMBER) != 0 && (value->flags & (MPFN | MPZN)) == 0) {
		print_func(fp, "%.17g\n", value->number);
	} else {
		print_func(fp, "?? flags %s\n", value_flags_text(value->flags));
	}
}

void write_variable_dump(const char *file)
{
	FILE *fp = stderr;
	if (file != nullptr && strcmp(file, "-") == 0) {
		fp = stdout;
	} else if (file != nullptr) {
		fp = fopen(file, "w");
		if (fp == nullptr) {
			warning("could not open `%s' for writing (%s)", file, strerror(errno));
			warning("sending variable list to standard error");
			fp = stderr;
		}
	}

	NODE **vars = list_variables();
	print_vars(vars, fprintf, fp);
	free(vars);

	if (fp != stdout && fp != stderr && fclose(fp) != 0)
		warning("%s: close failed (%s)", file, strerror(errno));
}
