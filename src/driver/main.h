// main.h: the driver's own entry points: the run, its start-up state, and
// the texts vorn prints about itself. What other layers read of the
// built-in variables is in values/vars.h.
#ifndef VORN_DRIVER_MAIN_H
#define VORN_DRIVER_MAIN_H

#include "awk.h"

// The whole run; the process entry in start.cpp only calls it.
int vorn_main(int argc, char **argv);

// ---------------------------------------------------------------- start-up state

// -d file (default "awkvars.out"), -o/-p file (default "awkprof.out");
// the -D file is the debugger's (debug/debug.h).
extern const char *dump_file_name;
extern const char *profile_file_name;

// Stores value under subs (releasing the old value and subs' reference).
void array_store(NODE *array, NODE *subs, NODE *value);

// ---------------------------------------------------------------- texts and signals

VORN_NORETURN void usage(int status, FILE *fp);
VORN_NORETURN void print_copyright();
void fatal_signal_handler(int sig);

#endif
