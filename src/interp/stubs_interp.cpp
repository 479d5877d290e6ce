// stubs_interp.cpp: TEMPORARY weak stand-ins for functions of components
// that have not landed yet, so the interpreter links. Each real definition
// overrides its stub; delete a stub when its owner lands.

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "interpret.h"
#include "../io/field.h"
#include "../io/io.h"
#include "../driver/main.h"
#include "../bignum/mpfr.h"
#include "../ext/ext.h"
#include "../values/msg.h"

#define WEAK __attribute__((weak))
#define MISSING(what) do { fprintf(stderr, "vorn: stub called: %s\n", what); abort(); } while (0)

// ---------------------------------------------------------------- data
WEAK NODE *PROCINFO_node;
static NODE *stub_record[1];
WEAK NODE **fields_arr = stub_record;
WEAK int32_t mp_round_letter = 'N';

// ---------------------------------------------------------------- fields and input
WEAK NODE **field_reference(long, var_hook_t *) { MISSING("field_reference"); }
// Until the input layer lands: there is never any input.
WEAK int nextfile(input_buffer **curfile, bool skipping)
{
	*curfile = nullptr;
	return skipping ? 1 : -1;
}
WEAK void after_beginfile(input_buffer **) { MISSING("after_beginfile"); }
WEAK bool read_next_record(input_buffer *, int *) { MISSING("read_next_record"); }
WEAK NODE *getline_main_input(int, input_buffer *) { MISSING("getline_main_input"); }
WEAK const char *input_buffer_name(const input_buffer *) { return "-"; }

// ---------------------------------------------------------------- driver, extensions
WEAK void refresh_builtin_vars() { MISSING("refresh_builtin_vars"); }
WEAK long env_integer(const char *name)
{
	const char *s = getenv(name);
	if (s == nullptr || *s < '0' || *s > '9')
		return -1;
	return strtol(s, nullptr, 10);
}
WEAK void unload_extensions() {}
