// re_size.h: what compiling a pattern would cost, worked out before either
// engine compiles it.
#ifndef VORN_RE_SIZE_H
#define VORN_RE_SIZE_H

#include <cstddef>

// Bytes the C library's compiler would take for `text` (len bytes, after
// escape processing) under the syntax bits `syntax`, roughly: every node of
// the expanded pattern (intervals and `+` copy their operand), and the
// closures the compiler keeps for each node, which grow with the square of
// a run of items that may match nothing (x?x?x?..., a*a*a*..., a|b|c|...).
double regex_compile_cost(const char *text, size_t len, unsigned long syntax);

// Patterns whose cost passes this are refused as "Regular expression too big"
// (512 MB; the fuzz targets lower it, being slower at everything).
extern double regex_cost_limit;

#endif
