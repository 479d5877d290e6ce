// ext.h: loading extension libraries (refused on this platform), their
// unload hooks, the exit callbacks, the version list, and the identifier
// test for names that reach vorn from outside the program text.
#ifndef VORN_EXT_EXT_H
#define VORN_EXT_EXT_H

#include "awk.h"

// -l and @load, once the library was found along AWKLIBPATH: this
// platform refuses every library (fatal).
VORN_NORETURN void load_extension(const char *library);
// Calls the unload hook of every loaded library; harmless to repeat.
void unload_extensions();

// Service slot 4: callback(data, status) at the end of the process; an
// absent callback is ignored.
void api_awk_atexit(void *id, void (*callback)(void *data, int exit_status), void *data);
// The end of the process: every exit callback, newest first, each once.
void run_exit_callbacks(int status);

// Service slot 5: an extension's version text (kept, not copied).
void register_ext_version(void *id, const char *text);
// --version: each registered version text on its own line, newest first.
void list_extension_versions();

// A letter or '_', then letters, digits or '_'; the empty name is not one.
bool is_plain_identifier(const char *name);

#endif
