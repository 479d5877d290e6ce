// ext.h: loading extension libraries (refused on this platform), their
// exit callbacks and the version list.
#ifndef VORN_EXT_EXT_H
#define VORN_EXT_EXT_H

#include "awk.h"

// Called at the end of the run; nothing can be loaded here, so little to do.
void unload_extensions();
// -l and @load; this platform refuses every library (fatal).
void load_extension(const char *library);
// --version: each registered extension version text on its own line.
void list_extension_versions();
// The end of the process: exit callbacks newest first, with the status.
void run_exit_callbacks(int status);

#endif
