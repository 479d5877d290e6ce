// Temporary stubs (helper "driver") for name tables, contexts and array
// kinds not landed yet; the real definitions override these weak ones.
// Delete once they are all in.
#include "node.h"
#include "symbol.h"
#include "array.h"
#include "msg.h"

#define WEAK __attribute__((weak))

WEAK void register_array_types() {}
WEAK void init_name_tables() {}
WEAK void clear_name_tables() {}
WEAK void load_identifier_kinds() {}
WEAK void set_SUBSEP() {}
WEAK void use_env_array_func(NODE *) {}

WEAK parse_context *new_context()
{
	return static_cast<parse_context *>(ezalloc(sizeof(parse_context), "new_context", "ctxt"));
}

WEAK void push_context(parse_context *ctxt)
{
	ctxt->prev = curr_ctxt;
	curr_ctxt = ctxt;
}
