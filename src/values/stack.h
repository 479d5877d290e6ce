// stack.h: the interpreter's operand stack and the run state that built-ins
// in every layer use: they pop their arguments here, and a few (asort with a
// comparison function) run program code through the interpreter's entry.
// The interpreter (interp/interpret.cpp, interp/frames.cpp) defines them.
#ifndef VORN_VALUES_STACK_H
#define VORN_VALUES_STACK_H

#include "awk.h"

// ---------------------------------------------------------------- the stack
// An array of node pointers. `stack_cursor` is the top item (one below
// `stack_bottom` when empty). The array moves when it grows, so positions
// kept across pushes are item counts, never pointers.

extern NODE **stack_bottom;
extern NODE **stack_cursor;
extern NODE **stack_limit;

NODE **grow_stack();

// Failure paths kept out of line so the inline helpers stay small.
VORN_NORETURN void pop_scalar_fatal(NODE *array);

VORN_ALWAYS_INLINE inline void PUSH(NODE *n)
{
	if (stack_cursor < stack_limit)
		*++stack_cursor = n;
	else
		*grow_stack() = n;
}

inline NODE *POP() { return *stack_cursor--; }
inline NODE *TOP() { return *stack_cursor; }
inline NODE *PEEK(long i) { return stack_cursor[-i]; }
inline void REPLACE(NODE *n) { *stack_cursor = n; }
inline void DECR_SP(long n) { stack_cursor -= n; }

// Number of items on the stack.
inline long stack_items() { return static_cast<long>(stack_cursor - stack_bottom) + 1; }
inline bool stack_empty() { return stack_cursor < stack_bottom; }

// Lvalues (the address of a value slot) are tagged in bit 0 so that
// anything walking the stack can tell them from nodes.
inline bool is_lvalue_item(const NODE *n) { return (reinterpret_cast<uintptr_t>(n) & 1u) != 0; }

inline void PUSH_ADDRESS(NODE **slot)
{
	PUSH(reinterpret_cast<NODE *>(reinterpret_cast<uintptr_t>(slot) | 1u));
}

inline NODE **POP_ADDRESS()
{
	return reinterpret_cast<NODE **>(reinterpret_cast<uintptr_t>(POP()) & ~static_cast<uintptr_t>(1));
}

inline NODE **TOP_ADDRESS()
{
	return reinterpret_cast<NODE **>(reinterpret_cast<uintptr_t>(TOP()) & ~static_cast<uintptr_t>(1));
}

// An array on the stack where a scalar is wanted is fatal.
inline NODE *POP_SCALAR()
{
	NODE *t = POP();
	if (t->type == Node_var_array)
		pop_scalar_fatal(t);
	return t;
}

inline NODE *TOP_SCALAR()
{
	NODE *t = TOP();
	if (t->type == Node_var_array)
		pop_scalar_fatal(t);
	return t;
}

inline NODE *POP_STRING() { return force_string(POP_SCALAR()); }

inline AWKNUM POP_NUMBER()
{
	NODE *t = POP_SCALAR();
	AWKNUM d = force_number(t)->number;
	DEREF(t);
	return d;
}

// The array on the top, a parameter or untyped variable made an array
// (a scalar is fatal).
NODE *pop_array_slow(NODE *t);
inline NODE *POP_ARRAY()
{
	NODE *t = POP();
	return t->type == Node_var_array ? t : pop_array_slow(t);
}

// Lowercase spellings used in some of the other components.
inline NODE *pop_scalar() { return POP_SCALAR(); }
inline NODE *top_scalar() { return TOP_SCALAR(); }

// `args_array`: the argument buffer of print, printf, sprintf and concat_exp,
// with `max_args` usable entries (the parser sizes it).
extern NODE **args_array;
extern long max_args;
// Make room for at least `n` usable entries (indirect calls may need more
// than the parser saw).
void grow_args_array(long n);

// Node_frame of the running function, or the main frame.
extern NODE *current_frame;

// The one pointer through which a program list is run: the plain loop or
// its hooked twin, chosen at start-up.
typedef int (*interpret_fn)(INSTRUCTION *);
extern interpret_fn interpreter_entry;
// First instruction of the program list; the start-up (driver/main.cpp)
// sets it, the debugger runs it, a profiling signal writes it.
extern INSTRUCTION *program_start;

// Code run from inside a built-in (a comparison function) keeps its place
// on the stack as an instruction item.
void push_instruction_item(INSTRUCTION *pc);
INSTRUCTION *pop_instruction_item();

#endif
