// stubs_format.cpp: TEMPORARY weak stand-in (helper "format") for driver
// state the formatting engine reads; the real definition overrides it.
// Delete once the driver lands.
#include "main.h"

#define WEAK __attribute__((weak))

WEAK int use_locale_numeric;
