// vornapi.h: the extension service interface.
#ifndef VORN_EXT_VORNAPI_H
#define VORN_EXT_VORNAPI_H

#include "../awk.h"

// Refreshes the lint word handed to extensions (after LINT changes).
void refresh_service_lint_flag();

#endif
