// Temporary weak stub for the --gen-pot template output until the dump
// component lands; the real definition overrides it.
#include <cstdio>

#include "front/lexer.h"

__attribute__((weak)) void write_pot_entry(const char *text, size_t len)
{
	printf("msgid \"%.*s\"\nmsgstr \"\"\n\n", static_cast<int>(len), text);
}
