// debugger.h: what the start-up sees of the debugger (-D): its hooks, its
// command loop, and the command file named with the option.
#ifndef VORN_DEBUG_DEBUGGER_H
#define VORN_DEBUG_DEBUGGER_H

#include "awk.h"

// The -D file, or null: commands then come from ./.vornrc and standard input.
extern const char *debugger_command_file;

// Registers the debugger's execution hooks; called before the interpreter
// is set up, so that the hooked loop is chosen and the debugger's hook
// comes first.
void init_debugger_hooks();

// The command loop, which runs the program on `run'; answers 0 when the
// loop ends (most ends leave the process from inside it).
int run_debugger();

#endif
