// Temporary weak stubs (helper "grammar") for functions other components
// own and have not landed; the real definitions override them.
#include "front/codegen.h"
#include "values/vars.h"

#define WEAK __attribute__((weak))

// The driver's table; vornlib alone (the unit tests) links without it.
WEAK bool is_builtin_var(const char *) { return false; }
