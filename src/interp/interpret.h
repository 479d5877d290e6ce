// interpret.h: the interpreter loop, call frames, the saved positions of the
// record loop and the execution hooks. The operand stack, which built-ins in
// every layer pop, is in values/stack.h.
#ifndef VORN_INTERPRET_H
#define VORN_INTERPRET_H

#include "awk.h"
#include "values/stack.h"

// ---------------------------------------------------------------- state

extern NODE *true_value;
extern NODE *false_value;
extern input_buffer *current_input;

extern const char *const rule_kind_names[];  // "?", "BEGIN", "Rule", "END", "BEGINFILE", "ENDFILE"

// The positions the record loop saves while BEGINFILE/ENDFILE rules run.
struct exec_state {
	exec_state *next;
	INSTRUCTION *cptr;      // continuation
	int rule;
	long stack_size;        // items on the interpreter stack
	const char *source;
};
extern exec_state *exec_state_stack;

// First instruction of the main program's BEGINFILE part, ended by
// Op_after_beginfile (the code generator sets it); an extension asking for
// the current input before any was opened runs it on its own.
extern INSTRUCTION *main_beginfile;

void push_exec_state(INSTRUCTION *cont, int rule, const char *src, long stack_size);
INSTRUCTION *pop_exec_state(int *rule, const char **src, long *stack_size);

// ---------------------------------------------------------------- the loop

int r_interpret(INSTRUCTION *code);
int h_interpret(INSTRUCTION *code);

void interpreter_init();

// Execution hooks: a pre-hook gets the address of the current instruction
// and answers 0 to make the loop start over with a (changed) instruction;
// the post-hook sees the instruction that ran.
typedef int (*pre_exec_hook_t)(INSTRUCTION **pc);
typedef void (*post_exec_hook_t)(INSTRUCTION *pc);
enum { MAX_EXEC_HOOKS = 10 };
int add_exec_hook(pre_exec_hook_t pre, post_exec_hook_t post);

// ---------------------------------------------------------------- calls

INSTRUCTION *setup_frame(INSTRUCTION *pc);
INSTRUCTION *unwind_stack(long n);
void dump_call_stack(FILE *fp);

// Fuzz builds only: every call and every jump a loop can take back costs one
// unit; the run ends with a fatal error when none is left. Other builds
// count nothing.
#ifdef VORN_FUZZ
extern long run_budget;
VORN_NORETURN VORN_COLD void run_budget_spent();
#define BUDGET_TICK() ((--run_budget < 0) ? run_budget_spent() : (void) 0)
#else
#define BUDGET_TICK() ((void) 0)
#endif

// Active frames for the profiler and the debugger, the oldest in element 1;
// caller_frame(1) is the newest caller, caller_frame(fcall_count) the oldest
// (kept in that order so that a call adds at the end instead of moving all).
extern NODE **fcall_list;
extern long fcall_count;
inline NODE *caller_frame(long i)
{
	return fcall_list[fcall_count - i + 1];
}
// Called under -D after a frame has left the list: the debugger drops what
// it watches of the frame's parameters (it sits above this layer).
extern void (*frame_end_hook)();

// The variable node an assignment replaces the value of.
NODE *variable_lvalue(NODE *n, bool warn);

// Field slot for reading or assigning; `assign` gets the field's assign
// function when asked for.
NODE **get_field_ref(NODE *n, var_hook_t *assign, bool do_reference);

#endif
