// Temporary stub (helper "values"); the real definition overrides it.
#include "ext/vornapi.h"

__attribute__((weak)) void refresh_service_lint_flag() {}
