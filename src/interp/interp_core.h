// interp_core.h: what the loop (interpret.cpp) and the call machinery
// (frames.cpp) share; not for other components.
#ifndef VORN_INTERP_CORE_H
#define VORN_INTERP_CORE_H

#include "interp/interpret.h"

extern pre_exec_hook_t pre_execute[MAX_EXEC_HOOKS];
extern post_exec_hook_t post_execute;
extern int num_exec_hook;

// Op_indirect_func_call: answers the instruction to continue at.
INSTRUCTION *indirect_call(INSTRUCTION *pc);
// Releases a for-in state's subscripts, its list and the state.
void free_arrayfor(NODE *r);

#endif
