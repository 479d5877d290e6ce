// Temporary stubs (helper "driver") for the extension layer, not landed
// yet; the real definitions override these weak ones. Delete once in.
#include "ext/ext.h"
#include "ext/vornapi.h"
#include "values/msg.h"

#define WEAK __attribute__((weak))

WEAK void fill_service_flags() {}
WEAK void list_extension_versions() {}
WEAK void run_exit_callbacks(int) {}
WEAK void load_extension(const char *)
{
	fatal("dynamic loading of library not supported");
}
