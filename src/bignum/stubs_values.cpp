// Temporary stubs (helper "values") for -M state not landed yet; the real
// definitions override these weak ones.
#include <cstdlib>

#include "bignum/mpfr.h"

__attribute__((weak)) int32_t mp_round_letter = 'N';

__attribute__((weak)) void mpg_load_counter(NODE *)
{
	abort();
}
