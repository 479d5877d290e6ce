// dump.h: the front end's reports that print values: one value line of the
// variable dump, which the debugger also prints through.
#ifndef VORN_FRONT_DUMP_H
#define VORN_FRONT_DUMP_H

#include "awk.h"
#include "values/symbol.h"

// One value and a newline, through a printf-like function.
void print_value_line(print_func_t print_func, FILE *fp, NODE *value);

#endif
