// Temporary stubs (helper "driver") for parts of the front end not landed
// yet; the real definitions override these weak ones. Delete once in.
#include "front/codegen.h"

#define WEAK __attribute__((weak))

WEAK void shadow_funcs() {}
WEAK void print_functions() {}
