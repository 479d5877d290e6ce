// pretty.h: the pretty-printer's entry points: instruction lists back to
// program text, and the literal and redirection texts the variable dump,
// the message template and the debugger borrow.
#ifndef VORN_PROFILE_PRETTY_H
#define VORN_PROFILE_PRETTY_H

#include "awk.h"
#include "values/symbol.h"

// A string or regexp constant as program text: "@" (typed only), the
// delimiter ('"' or '/'), the escaped bytes, the delimiter. The result is
// allocated, NUL-terminated and holds no NUL byte.
char *pp_string_or_typed_regex(const char *in, size_t len, int delim, bool typed);
inline char *pp_string(const char *in, size_t len, int delim)
{
	return pp_string_or_typed_regex(in, len, delim, false);
}

// The escaped literal through a printf-like function; with break_lines the
// literal is closed and reopened on a new line after every 70 characters.
void print_string_literal(print_func_t print_func, FILE *fp, const char *str, size_t len,
                          int delim, bool break_lines);

// ---------------------------------------------------------------- the printer

// Where the program text goes (the profiler opens it).
extern FILE *profile_stream;
// The parameter nodes of the function being printed.
extern NODE *current_func_params;

enum { PP_FOR_HEADER = 1, PP_ELSE_IF_CHAIN = 2 };

// Prints the instructions from start up to, not including, end (none: to
// the end of the list).
void pprint(INSTRUCTION *start, INSTRUCTION *end, int flags);

// A line start: the count column when profiling, then the indentation.
void indent(long count);
void indent_in();
void indent_out();

void print_comment(INSTRUCTION *comment, long count);
// Ends a statement line, with its end-of-line comment when one follows;
// answers the comment's instruction, or ip.
INSTRUCTION *print_trailing_comment(INSTRUCTION *ip);

// The @namespace lines before a rule or function.
void print_namespace_changes(INSTRUCTION *ns_list);
// Back to "awk" for a new listing.
void reset_pp_namespace();
// name as written in the current namespace; *owned when allocated.
const char *adjust_namespace(const char *name, bool *owned);

// " > ", " >> ", " | ", " < ", " |& " by redirection kind.
const char *redir2str(int kind);

#endif
