// Temporary stub (helper "values"); the real definition overrides it.
#include "codegen.h"

__attribute__((weak)) NODE *make_regnode(NODETYPE, NODE *)
{
	return nullptr;
}
