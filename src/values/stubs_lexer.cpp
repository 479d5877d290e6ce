// Temporary weak stubs: minimal name tables and instruction allocation so
// the front end links and its unit tests run before the arrays component
// lands. The real definitions override every one of them.
#include <cstdlib>
#include <cstring>

#include "../awk.h"
#include "msg.h"
#include "node.h"
#include "symbol.h"

#define WEAK __attribute__((weak))

WEAK parse_context *curr_ctxt;
WEAK source_entry *srcfiles;
WEAK bool in_main_context() { return true; }
WEAK NODE *install_by_name(const char *, NODETYPE) { return nullptr; }
WEAK NODE *lookup_name(const char *) { return nullptr; }
WEAK bool is_upper_case_name(const char *name)
{
	for (; *name != '\0'; name++)
		if (*name < 'A' || *name > 'Z')
			return false;
	return true;
}

static void *checked(void *p)
{
	if (p == nullptr)
		abort();
	return p;
}

WEAK INSTRUCTION *bcalloc(OPCODE op, int size, int srcline)
{
	INSTRUCTION *ip = static_cast<INSTRUCTION *>(checked(calloc(static_cast<size_t>(size), sizeof(INSTRUCTION))));
	ip->opcode = op;
	ip->pool_size = static_cast<uint16_t>(size);
	ip->source_line = srcline;
	return ip;
}
WEAK void bcfree(INSTRUCTION *ip) { free(ip); }
