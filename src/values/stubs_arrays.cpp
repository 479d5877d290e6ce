// stubs_arrays.cpp: TEMPORARY weak stand-in (helper "arrays") for the
// variable dump's value printer, until the front end lands it.
#include "values/symbol.h"

__attribute__((weak)) void print_value_line(print_func_t print_func, FILE *fp, NODE *value)
{
	NODE *v = force_string(value);
	print_func(fp, "%.*s\n", static_cast<int>(v->stlen), v->stptr);
}
