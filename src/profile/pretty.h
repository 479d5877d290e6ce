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

#endif
