// Temporary stub (helper "values") until the array layer lands.
#include "array.h"

__attribute__((weak)) const char *array_vname(const NODE *symbol)
{
	return symbol->vname;
}
