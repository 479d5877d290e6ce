// format.h: the printf engine (format_tree) and the output built-ins that
// sit on it: print, printf, sprintf and fflush.
#ifndef VORN_FORMAT_H
#define VORN_FORMAT_H

#include "awk.h"
#include "values/node.h"

// Formats `n0` bytes of `fmt_string` (any bytes, NUL included) with
// the_args[1 .. num_args-1]; the_args[0] is the format value itself. The
// arguments stay the caller's. Answers a new string value with one
// reference. Format errors are fatal. Re-entrant: %s of a number may run a
// nested conversion through CONVFMT.
NODE *format_tree(const char *fmt_string, size_t n0, NODE **the_args, long num_args);

// format_val_with, is_nonfinite and format_nonfinite, which the
// conversions below it call, are declared in values/node.h.

// Pops the format and its values (count of them, format first in source
// order) and formats them; a new string value.
NODE *printf_common(int nargs);

// Writes one piece of print/printf output to `fp` (through `rp` when
// there is a redirection); failures end the run, die of SIGPIPE or set
// ERRNO as the target allows.
void write_or_fail(const char *op, redirection *rp, bool flush,
                   const char *buf, size_t len, FILE *fp);

void do_print(int nargs, int redirtype);
void do_print_rec(int nargs, int redirtype);
void do_printf(int nargs, int redirtype);
NODE *do_sprintf(int nargs);
NODE *do_fflush(int nargs);

#endif
