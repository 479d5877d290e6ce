// Temporary weak stubs so the front end links before the built-ins land;
// each real definition overrides its stub. Delete once all have landed.
#include "../awk.h"
#include "builtin.h"
#include "../values/msg.h"

__attribute__((weak)) NODE *do_close(int)
{
	fatal("do_close: not implemented");
}

__attribute__((weak)) NODE *do_patsplit(int)
{
	fatal("do_patsplit: not implemented");
}

__attribute__((weak)) NODE *do_split(int)
{
	fatal("do_split: not implemented");
}
