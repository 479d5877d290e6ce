// ext.h: loading extension libraries (refused on this platform), their
// exit callbacks and the version list.
#ifndef VORN_EXT_EXT_H
#define VORN_EXT_EXT_H

#include "../awk.h"

// Called at the end of the run; nothing can be loaded here, so little to do.
void unload_extensions();

#endif
