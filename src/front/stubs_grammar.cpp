// Temporary weak stubs (helper "grammar") for functions other components
// own and have not landed; the real definitions override them.
#include <cstdio>

#include "front/codegen.h"
#include "values/vars.h"

#define WEAK __attribute__((weak))

// The driver's table; vornlib alone (the unit tests) links without it.
WEAK bool is_builtin_var(const char *) { return false; }

WEAK void write_pot_plural_entry(const char *text, size_t len, const char *plural, size_t plural_len)
{
	printf("msgid \"%.*s\"\nmsgid_plural \"%.*s\"\nmsgstr[0] \"\"\nmsgstr[1] \"\"\n\n",
	       static_cast<int>(len), text, static_cast<int>(plural_len), plural);
}
