// stubs_arrays.cpp: TEMPORARY weak stand-ins (helper "arrays") for the
// front end's pieces the name tables use, until they land.
#include "values/symbol.h"
#include "front/source.h"

#define WEAK __attribute__((weak))

WEAK source_entry *srcfiles;

WEAK void init_source_ring(source_entry *head)
{
	head->next = head->prev = head;
}

WEAK void print_value_line(print_func_t print_func, FILE *fp, NODE *value)
{
	NODE *v = force_string(value);
	print_func(fp, "%.*s\n", static_cast<int>(v->stlen), v->stptr);
}
