// interp_core.h: what the loop (interpret.cpp) and the call machinery
// (frames.cpp) share; not for other components.
#ifndef VORN_INTERP_CORE_H
#define VORN_INTERP_CORE_H

#include <cstring>

#include "interp/interpret.h"
#include "io/field.h"
#include "values/msg.h"

extern pre_exec_hook_t pre_execute[MAX_EXEC_HOOKS];
extern post_exec_hook_t post_execute;
extern int num_exec_hook;

// Op_indirect_func_call: answers the instruction to continue at.
INSTRUCTION *indirect_call(INSTRUCTION *pc);
// Releases a for-in state's subscripts, its list and the state.
void free_arrayfor(NODE *r);

// A runaway recursion would grow the stack and its frames until the
// machine's memory is gone. Calls never count their depth: only when the
// stack grows past DEPTH_CHECK_SLOTS slots is the chain of frames counted
// (frames.cpp), and from there on it grows by a quarter of that at a time,
// so the count comes round again soon after the depth passes the bound.
enum : long { DEPTH_CHECK_SLOTS = 1L << 20, MAX_CALL_DEPTH = 1L << 20 };

// ---------------------------------------------------------------- frames
// A call frame and its parameter slots come as one block: the frame node,
// then one node per slot, then the array of slot pointers. Calls are
// frequent and their frames short, so a block for up to MAX_SPARE_PARAMS
// slots goes back to a list by size when its frame ends, its slot nodes
// cleared, and the next call with as many slots takes it as it is. A block
// on a list is chained through its frame node's first word. The common
// call and return are done here, inline in the plain loop; frames.cpp does
// every other case.

enum { MAX_SPARE_PARAMS = 16 };
extern NODE *spare_frames[MAX_SPARE_PARAMS + 1];

// assoc_clear, out of line.
void release_array_slot(NODE *r);

// A frame block's slot i is the node i + 1 past its frame node. The plain
// loop reaches a parameter by that address, one dependent load fewer than
// through the slot array (only the debugger's eval lends a frame another
// array, and the debugger runs the hooked loop).
VORN_ALWAYS_INLINE inline NODE *plain_frame_slot(NODE *fr, long i)
{
#ifndef NDEBUG
	vorn_assert(fr->stack[i] == fr + 1 + i);
#endif
	return fr + 1 + i;
}

inline void put_frame_block(NODE *fr, int pcount)
{
	*reinterpret_cast<NODE **>(fr) = spare_frames[pcount];
	spare_frames[pcount] = fr;
}

// The slots of an ended frame let their values go and become fresh nodes
// for the next call, which names them and sets their kind. A scalar slot
// holds nothing but its value (variable_lvalue clears what an array
// reference made scalar kept), an unused one nothing at all; an array or a
// reference is cleared whole.
VORN_ALWAYS_INLINE inline void clear_frame_slots(NODE *fr, int pcount)
{
	NODE **sp = fr->stack;
	for (int i = 0; i < pcount; i++) {
		NODE *r = sp[i];
		if (r->type == Node_var) [[likely]] {
			NODE *v = r->value;
			if (--v->valref <= 0) {
				if (v->flags == (MALLOC | NUMCUR | NUMBER))
					push_free_node(v);  // nothing else to free
				else
					unref_node(v);
			}
			r->value = nullptr;
		} else if (r->type != Node_var_new) {
			if (r->type == Node_var_array)
				release_array_slot(r);
			memset(static_cast<void *>(r), 0, sizeof(NODE));
		}
	}
}

// The caller's frame goes on the stack (its mark is the item count below
// it, so unwinding to the mark also ends the frame) and `fr` becomes the
// current frame, running `f` for the call `pc`.
VORN_ALWAYS_INLINE inline INSTRUCTION *enter_frame(NODE *fr, NODE *f, INSTRUCTION *pc)
{
	current_frame->saved_source = current_source;
	long mark = stack_items();
	PUSH(current_frame);
	fr->func_node = f;
	fr->stack_mark = mark;
	fr->return_point = pc;
	current_frame = fr;
	return f->code;
}

// setup_frame's common case for a direct call (Op_func_call) with plain
// values for some or all of the parameters, a block ready, nobody keeping
// the list of frames.
// Answers the function's first instruction, or nullptr for the general case.
// `last`, when given, is the last argument, not pushed (a fused run made it).
// The plain loop (PlainLoop) never runs with the profiler or the debugger,
// which keep the list of frames.
template<bool PlainLoop = false>
VORN_ALWAYS_INLINE inline INSTRUCTION *enter_call_fast(INSTRUCTION *pc, NODE *last = nullptr)
{
	BUDGET_TICK();
	NODE *f = pc->func_body();
	int pcount = f->param_cnt;
	long arg_count = pc->arg_count();
	long pushed = last == nullptr ? arg_count : arg_count - 1;
	NODE *fr;
	if (arg_count > pcount || pcount > MAX_SPARE_PARAMS || (fr = spare_frames[pcount]) == nullptr
	    || (!PlainLoop && (option_flags & (OPT_PROFILE | OPT_DEBUG)) != 0)) [[unlikely]]
		return nullptr;
	NODE **arg = stack_cursor - pushed + 1;
	NODE **end = stack_cursor + 1;
	NODE **sp = fr->stack, **sp_end = sp + pcount;
	const NODE *parm = f->fparms;
	for (; arg != end; arg++, sp++, parm++) {
		// the value moves into its slot with the stack's reference; any
		// other argument leaves it all to the general case, which sets
		// every slot again
		NODE *m = *arg;
		if (m->type != Node_val || m == fields_arr[0]) [[unlikely]]
			return nullptr;
		NODE *r = *sp;
		r->vname = parm->vname;
		r->type = Node_var;
		r->value = m;
	}
	if (last != nullptr) {
		NODE *r = *sp++;
		r->vname = parm++->vname;
		r->type = Node_var;
		r->value = last;
	}
	for (; sp != sp_end; sp++, parm++) {
		NODE *r = *sp;
		r->vname = parm->vname;
		r->type = Node_var_new;
	}
	spare_frames[pcount] = *reinterpret_cast<NODE **>(fr);
	fr->valref = 0;
	fr->type = Node_frame;
	DECR_SP(pushed);
	return enter_frame(fr, f, pc);
}

// Op_K_return's common case in the plain loop, the return value already
// popped: nothing but the caller's frame above the mark (the profiler and
// the debugger, which keep the list of frames, run the hooked loop). Ends
// the frame and answers where the caller goes on, or nullptr for
// unwind_stack.
VORN_ALWAYS_INLINE inline INSTRUCTION *leave_call_fast()
{
	NODE *fr = current_frame;
	int pcount = fr->func_node->param_cnt;
	if (stack_items() != fr->stack_mark + 1 || pcount > MAX_SPARE_PARAMS) [[unlikely]]
		return nullptr;
	NODE *caller = TOP();
	DECR_SP(1);
	clear_frame_slots(fr, pcount);
	current_source = caller->saved_source;
	current_frame = caller;
	INSTRUCTION *cont = fr->return_point->nexti;
	put_frame_block(fr, pcount);
	return cont;
}

#endif
