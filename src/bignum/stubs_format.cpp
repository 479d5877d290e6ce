// stubs_format.cpp: TEMPORARY weak stand-in (helper "format") for the -M
// rounding mode the formatting engine reads; the real definition overrides
// it. Delete once the arbitrary-precision mode lands.
#include "bignum/mpfr.h"

__attribute__((weak)) int32_t mp_round_mode;
