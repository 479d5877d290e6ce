// stubs_interp.cpp: TEMPORARY weak stand-in for the extension layer, which
// has not landed yet, so the interpreter links. The real definition
// overrides it; delete this file when it lands.

#include "ext/ext.h"

__attribute__((weak)) void unload_extensions() {}
