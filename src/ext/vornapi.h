// vornapi.h: the extension service interface.
#ifndef VORN_EXT_VORNAPI_H
#define VORN_EXT_VORNAPI_H

#include "../awk.h"

// Refreshes the lint word handed to extensions (after LINT changes).
void refresh_service_lint_flag();

// The service table's flag words from the final option word.
void fill_service_flags();
// -l and @load; this platform refuses every library (fatal).
void load_extension(const char *library);
// --version: each registered extension version text on its own line.
void list_extension_versions();
// The end of the process: exit callbacks newest first, then unload hooks.
void run_exit_callbacks(int status);
void unload_extensions();

#endif
