// vornapi.h: the extension service interface.
#ifndef VORN_EXT_VORNAPI_H
#define VORN_EXT_VORNAPI_H

#include "awk.h"

// Refreshes the lint word handed to extensions (after LINT changes).
void refresh_service_lint_flag();

// The service table's flag words from the final option word.
void fill_service_flags();

#endif
