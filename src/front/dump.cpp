// dump.cpp: the front end's reports beside the parse: the variable dump
// (--dump-variables) and its value lines, the message template
// (--gen-pot), the check for parameters that hide globals, and every
// function through the pretty-printer.
#include "front/dump.h"

#include <cerrno>

#include "front/codegen.h"
#include "interp/eval.h"
#include "bignum/mpfr.h"
#include "profile/pretty.h"
#include "profile/profile.h"
#include "values/msg.h"

// Turns what the parse produced into text: single values, translation template entries, name clash
// warnings and function listings. A value may carry several flags, so print_value_line depends on
// the order of its tests: the string form wins over the number, and the MPZN and MPFN numbers are
// caught before the plain double is read. The reports that walk variables or functions fetch a
// list, use it and free it themselves. shadow_funcs may run only once.
void print_value_line(print_func_t print_func, FILE *fp, NODE *value)
{
	if (value == Nnull_string) {
		print_func(fp, "uninitialized scalar\n");
	} else if ((value->flags & REGEX) != 0) {
		print_func(fp, "@/%.*s/\n", static_cast<int>(value->stlen), value->stptr);
	} else if ((value->flags & STRING) != 0) {
		print_string_literal(print_func, fp, value->stptr, value->stlen, '"', false);
		print_func(fp, "\n");
	} else if ((value->flags & NUMBER) != 0 && (value->flags & MPZN) != 0) {
		print_func(fp, "%s\n", mpg_format_message("%Zd", value->mpg_i));
	} else if ((value->flags & NUMBER) != 0 && (value->flags & MPFN) != 0) {
		print_func(fp, "%s\n", mpg_format_message("%.17R*g", mp_rounding(), value->mpg_numbr));
	} else if ((value->flags & NUMBER) != 0) {
		print_func(fp, "%.17g\n", value->number);
	} else {
		print_func(fp, "?? flags %s\n", value_flags_text(value->flags));
	}
}

void write_variable_dump(const char *file)
{
	// A null file name means standard error and "-" means standard output. A failed open falls
	// back to standard error, so the dump is still written.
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

	// The standard streams must stay open for later output. Past those two tests fp came from
	// fopen, so file is not null in the warning. fclose writes out buffered text, so a full disk
	// may show up only here.
	if (fp != stdout && fp != stderr && fclose(fp) != 0)
		warning("%s: close failed (%s)", file, strerror(errno));
}

// ---------------------------------------------------------------- --gen-pot

// "#: file:line" when the text comes from a file, "./" dropped.
static void write_pot_reference()
{
	if (current_source == nullptr)
		return;
	const char *name = current_source;
	// Drops each leading "./": "././a.awk" becomes "a.awk", while "../a.awk" stays whole because
	// its second byte is a dot.
	while (name[0] == '.' && name[1] == '/')
		name += 2;
	printf("#: %s:%d\n", name, current_line);
}

static void write_pot_literal(const char *keyword, const char *text, size_t len)
{
	printf("%s ", keyword);
	print_string_literal(fprintf, stdout, text, len, '"', true);
	printf("\n");
}

void write_pot_entry(const char *text, size_t len)
{
	write_pot_reference();
	write_pot_literal("msgid", text, len);
	// The empty msgstr is the slot for the translation, and the blank line ends the entry.
	printf("msgstr \"\"\n\n");
	fflush(stdout);
}

void write_pot_plural_entry(const char *text, size_t len, const char *plural, size_t plural_len)
{
	write_pot_reference();
	write_pot_literal("msgid", text, len);
	write_pot_literal("msgid_plural", plural, plural_len);
	printf("msgstr[0] \"\"\nmsgstr[1] \"\"\n\n");
	fflush(stdout);
}

// ---------------------------------------------------------------- after the parse

void shadow_funcs()
{
	static bool called;
	if (called)
		fatal("shadow_funcs() called twice!");
	called = true;

	bool shadowed = false;
	NODE **funcs = list_functions(true);
	for (NODE **fp = funcs; *fp != nullptr; fp++) {
		NODE *f = *fp;
		if (f->param_cnt <= 0)
			continue;
		// Moves the shared position, which write_pot_reference also reads, to the function being
		// checked. It is not put back after the loop.
		current_source = f->code->source_file();
		current_line = f->code->source_line;
		for (int i = 0; i < f->param_cnt; i++) {
			const char *pname = f->fparms[i].vname;
			if (lookup_name(pname) != nullptr) {
				warning("function `%s': parameter `%s' shadows global variable", f->vname, pname);
				shadowed = true;
			}
		}
	}
	free(funcs);
	// Clashes go out through warning, so the full list appears before this one lintwarn.
	if (shadowed && lint_func == report_fatal)
		lintwarn("there were shadowed variables.");
}

void print_functions()
{
	NODE **funcs = list_functions(true);
	foreach_func(funcs, [](NODE *f, void *) { return pp_function(f->code); }, nullptr);
	// The list ends in a null pointer, so a null first element means no functions. It has to be
	// read before the free.
	print_program_trailer(funcs[0] != nullptr);
	free(funcs);
}
