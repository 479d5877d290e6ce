// Temporary stubs (helper "values") for record and field state not landed
// yet; the real definitions override these weak ones. Delete once io and
// field land.
#include <cstdlib>

#include "field.h"
#include "io.h"

#define WEAK __attribute__((weak))

WEAK int64_t NR;
WEAK int64_t FNR;
WEAK long NF = -1;
WEAK bool record_valid = true;

WEAK void set_RS() {}

WEAK NODE **field_reference(long, var_hook_t *)
{
	abort();
}

WEAK void rebuild_record()
{
	abort();
}

WEAK void set_procinfo_number(const char *, AWKNUM) {}
WEAK void set_procinfo_string(const char *, const char *) {}
