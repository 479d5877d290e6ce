// inspect.h: the debugger's view of the program's values: names resolved
// in the selected frame, and the value lines of `print'.
#ifndef VORN_DEBUG_INSPECT_H
#define VORN_DEBUG_INSPECT_H

#include "awk.h"

// The variable (or parameter) of that name; null after "no symbol" was
// written. *pname is set for a parameter.
NODE *resolve_symbol(const char *name, const char **pname);
// The value line of a variable, array, untyped name or function.
void show_symbol_value(NODE *symbol, bool is_param);
void show_field(long n);

#endif
