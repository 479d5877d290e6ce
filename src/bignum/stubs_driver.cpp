// Temporary stand-ins for the -M mode, which is not built yet; the real
// definitions override these weak ones. Delete once in.
#include "bignum/mpfr.h"
#include "values/msg.h"

#define WEAK __attribute__((weak))

// Until -M exists, a run asked for it goes on in double precision and says
// so, rather than computing with numbers nothing made.
WEAK void init_arbitrary_precision(int, const char *)
{
	option_flags &= ~OPT_BIGNUM;
	warning("-M ignored: arbitrary-precision arithmetic is not available in this build");
}
WEAK void set_PREC() {}
WEAK void set_ROUNDMODE() {}
WEAK void free_mp_temporaries() {}
