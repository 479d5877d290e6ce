// Temporary stubs (helper "driver") for parts of the front end not landed
// yet; the real definitions override these weak ones. Delete once in.
#include <cstdio>
#include <cstdlib>

#include "codegen.h"

#define WEAK __attribute__((weak))
#define MISSING(what) do { fprintf(stderr, "vorn: stub called: %s\n", what); abort(); } while (0)

WEAK bool optimizing = true;
WEAK int parse_program(INSTRUCTION **, bool) { MISSING("parse_program"); }
WEAK NODE *install_variable(int, char *, NODETYPE) { MISSING("install_variable"); }
WEAK void shadow_funcs() {}
WEAK void print_functions() {}
WEAK void write_variable_dump(const char *) {}
