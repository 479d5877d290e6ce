// Temporary stubs (helper "driver") for the -M mode, not landed yet; the
// real definitions override these weak ones. Delete once in.
#include "mpfr.h"

#define WEAK __attribute__((weak))

WEAK void init_arbitrary_precision(int, const char *) {}
WEAK void set_PREC() {}
WEAK void set_ROUNDMODE() {}
WEAK void free_mp_temporaries() {}
