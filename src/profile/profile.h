// profile.h: the whole program as text (-o, -p): the output file, the
// header, the @load and @include lines, the rules and the functions, and
// the signals that write a profile while the program runs.
#ifndef VORN_PROFILE_PROFILE_H
#define VORN_PROFILE_PROFILE_H

#include "awk.h"

// -o/-p: where the text goes ("-" and the special file names honoured).
void set_prof_file(const char *name);
// -p: the check for a pending profiling signal at every instruction; before
// the interpreter stack is set up, so that the hooked loop runs.
void register_profile_hook();
// -p, after the parse: SIGQUIT writes a profile and the run goes on,
// SIGINT writes one and ends the run with status 1.
void install_profile_signals();
// Header, @load lines, the rules and (pretty-printing only) @include lines.
void dump_program(INSTRUCTION *program);
// One function, from its Op_func instruction; answers 0.
int pp_function(INSTRUCTION *func);
// The source's closing comment, after the functions.
void print_program_trailer(bool after_functions);

#endif
