// number_funcs.h: user functions that compute on numbers alone, run by the
// plain loop on doubles. Such a function reads and sets only its own
// parameters and locals, does arithmetic, comparisons, int() and sqrt(),
// branches and loops, and calls itself or other such functions. Called
// with plain numbers, it runs here with no frame, no value node and no
// dispatch through the loop; it has no effect outside itself, so when
// anything comes up that the instructions would have something to say
// about (a zero divisor, an unset local, a value that is no number, a deep
// recursion), the whole call is dropped and made again as instructions.
// Only the loop (interpret.cpp) reads this.
#ifndef VORN_INTERP_NUMBER_FUNCS_H
#define VORN_INTERP_NUMBER_FUNCS_H

#include "awk.h"

// The most arguments such a call takes.
enum { NUMBER_CALL_MAX_ARGS = 16 };

// An Op_func_call whose `fused` word is at least FUSED_FIRST calls a
// number function; the word indexes its site. Answers the word for the
// call `pc` (its callee resolved): FUSED_NONE, or a site.
uint32_t plan_number_call(INSTRUCTION *pc);

// Runs the function of the call `pc` on `args` (as many as the call passes,
// in room for NUMBER_CALL_MAX_ARGS, which it uses for its locals; nullptr
// when the arguments are no plain numbers).
// True: *out is its value and *line the line its return leaves current
// (0: the caller's stays). False: nothing happened, the call must be made
// as instructions; after enough of those the site is given up and its
// `fused` word set to FUSED_NONE.
bool run_number_call(INSTRUCTION *pc, double *args, double *out, int *line);

#endif
