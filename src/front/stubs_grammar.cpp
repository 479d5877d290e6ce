// A weak default for what the driver defines, so that vornlib links alone
// (the unit tests); the driver's definition overrides it.
#include "front/codegen.h"
#include "values/vars.h"

#define WEAK __attribute__((weak))

// The driver's table; vornlib alone (the unit tests) links without it.
WEAK bool is_builtin_var(const char *) { return false; }
