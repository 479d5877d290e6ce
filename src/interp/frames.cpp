// frames.cpp: the interpreter stack, call frames, calls and returns, the
// saved positions of the record loop and the execution hooks.

#include <climits>
#include <cstring>

#include "interp/interpret.h"
#include "interp/interp_core.h"
#include "interp/eval.h"
#include "interp/builtin.h"
#include "interp/substitute.h"
#include "values/node.h"
#include "values/array.h"
#include "values/symbol.h"
#include "io/field.h"
#include "values/vars.h"
#include "values/msg.h"

NODE **stack_bottom = nullptr;
NODE **stack_cursor = nullptr;
NODE **stack_limit = nullptr;
static long stack_size = 256;

NODE *true_value = nullptr;
NODE *false_value = nullptr;
NODE *current_frame = nullptr;

NODE **args_array = nullptr;
long max_args = 0;

NODE **fcall_list = nullptr;
long fcall_count = 0;
void (*frame_end_hook)() = nullptr;
static long fcall_list_size = 0;

exec_state *exec_state_stack = nullptr;

interpret_fn interpreter_entry = r_interpret;

pre_exec_hook_t pre_execute[MAX_EXEC_HOOKS];
post_exec_hook_t post_execute = nullptr;
int num_exec_hook = 0;

#ifdef VORN_FUZZ
long run_budget = LONG_MAX;

void run_budget_spent()
{
	run_budget = LONG_MAX;
	fatal("instruction budget exhausted");
}
#endif

// ---------------------------------------------------------------- the stack

// The caller of a frame lies on the stack at the frame's mark.
static long call_depth()
{
	long depth = 0, items = stack_items();
	for (NODE *fr = current_frame; fr != nullptr && fr->func_node != nullptr; depth++) {
		long mark = fr->stack_mark;
		NODE *caller = mark >= 0 && mark < items ? stack_bottom[mark] : nullptr;
		if (caller == nullptr || is_lvalue_item(caller) || caller->type != Node_frame)
			break;
		fr = caller;
	}
	return depth;
}

NODE **grow_stack()
{
	long items = stack_items();
	long nsize = stack_size * 2;
	if (nsize > DEPTH_CHECK_SLOTS) {
		if (call_depth() > MAX_CALL_DEPTH)
			fatal("function calls nested more than %ld deep", static_cast<long>(MAX_CALL_DEPTH));
		if (stack_size >= DEPTH_CHECK_SLOTS)
			nsize = stack_size + DEPTH_CHECK_SLOTS / 4;
	}
	stack_bottom = static_cast<NODE **>(erealloc(stack_bottom, nsize * sizeof(NODE *),
	                                             "grow_stack", "stack_bottom"));
	stack_size = nsize;
	stack_limit = stack_bottom + nsize - 1;
	stack_cursor = stack_bottom + items;
	return stack_cursor;
}

// What this file allocated; the parser may size the array itself.
static long args_capacity = 0;

void grow_args_array(long n)
{
	if (n > max_args)
		max_args = n;
	if (n <= args_capacity && args_array != nullptr)
		return;
	args_array = static_cast<NODE **>(erealloc(args_array, (n + 2) * sizeof(NODE *),
	                                           "grow_args_array", "args_array"));
	args_capacity = n;
}

// ---------------------------------------------------------------- set-up

void interpreter_init()
{
	long n = env_integer("VORN_STACKSIZE");
	if (n > 0)
		stack_size = n < DEPTH_CHECK_SLOTS ? n : DEPTH_CHECK_SLOTS;
	stack_bottom = static_cast<NODE **>(emalloc(stack_size * sizeof(NODE *), "grow_stack", "stack_bottom"));
	stack_cursor = stack_bottom - 1;
	stack_limit = stack_bottom + stack_size - 1;

	current_frame = get_zeroed_node();
	current_frame->type = Node_frame;

	false_value = make_number(0.0);
	true_value = make_number(1.0);
	if ((false_value->flags & (MPFN | MPZN)) == 0) {
		false_value->flags |= NUMINT;
		true_value->flags |= NUMINT;
	}

	interpreter_entry = num_exec_hook > 0 ? h_interpret : r_interpret;
}

int add_exec_hook(pre_exec_hook_t pre, post_exec_hook_t post)
{
	if (pre == nullptr || (post != nullptr && post_execute != nullptr) || num_exec_hook == MAX_EXEC_HOOKS)
		return 0;
	// The debugger registers first and keeps slot 0.
	int pos = (do_debug() && num_exec_hook > 0) ? 1 : 0;
	memmove(&pre_execute[pos + 1], &pre_execute[pos], (num_exec_hook - pos) * sizeof(pre_execute[0]));
	pre_execute[pos] = pre;
	num_exec_hook++;
	if (post != nullptr)
		post_execute = post;
	return 1;
}

// ---------------------------------------------------------------- saved positions

void push_exec_state(INSTRUCTION *cont, int rule, const char *src, long size)
{
	exec_state *es = static_cast<exec_state *>(emalloc(sizeof(exec_state), "push_exec_state", "es"));
	es->cptr = cont;
	es->rule = rule;
	es->source = src;
	es->stack_size = size;
	es->next = exec_state_stack;
	exec_state_stack = es;
}

INSTRUCTION *pop_exec_state(int *rule, const char **src, long *size)
{
	exec_state *es = exec_state_stack;
	vorn_assert(es != nullptr);
	exec_state_stack = es->next;
	INSTRUCTION *cont = es->cptr;
	if (rule != nullptr)
		*rule = es->rule;
	if (src != nullptr)
		*src = es->source;
	if (size != nullptr)
		*size = es->stack_size;
	free(es);
	return cont;
}

// ---------------------------------------------------------------- frames

static void push_frame(NODE *f)
{
	if (fcall_list == nullptr) {
		fcall_list_size = 10;
		fcall_list = static_cast<NODE **>(emalloc(fcall_list_size * sizeof(NODE *), "push_frame", "fcall_list"));
	} else if (fcall_count + 1 >= fcall_list_size) {
		fcall_list_size *= 2;
		fcall_list = static_cast<NODE **>(erealloc(fcall_list, fcall_list_size * sizeof(NODE *),
		                                           "push_frame", "fcall_list"));
	}
	fcall_list[++fcall_count] = f;
}

static void pop_frame_list()
{
	fcall_count--;
	vorn_assert(fcall_count >= 0);
}

NODE *spare_frames[MAX_SPARE_PARAMS + 1];

// The depth bound counts calls; a recursion of a function with many locals
// would fill the memory long before it, so the slots of the larger frames
// are counted too, where they are allocated anyway.
enum : long { MAX_LARGE_FRAME_SLOTS = 1L << 23 };
static long large_frame_slots;

// A zeroed block of `size` bytes at p made a frame with `pcount` slots.
static NODE *init_frame_block(char *p, int pcount)
{
	NODE *fr = reinterpret_cast<NODE *>(p);
	if (pcount > 0) {
		NODE **sp = reinterpret_cast<NODE **>(fr + 1 + pcount);
		for (int i = 0; i < pcount; i++)
			sp[i] = fr + 1 + i;
		fr->stack = sp;
	}
	return fr;
}

// A new block; blocks that go back to a list come in batches of about
// 16 KB, as nodes do, the rest of a batch put on the list.
static NODE *new_frame_block(int pcount)
{
	size_t size = (1 + static_cast<size_t>(pcount)) * sizeof(NODE) + static_cast<size_t>(pcount) * sizeof(NODE *);
	if (pcount > MAX_SPARE_PARAMS) {
		if (large_frame_slots + pcount > MAX_LARGE_FRAME_SLOTS)
			fatal("function calls nested too deep: their frames hold more than %ld parameters and locals",
			      static_cast<long>(MAX_LARGE_FRAME_SLOTS));
		large_frame_slots += pcount;
		return init_frame_block(static_cast<char *>(ezalloc(size, "setup_frame", "sp")), pcount);
	}
	size_t count = size >= 16384 ? 1 : 16384 / size;
	char *batch = static_cast<char *>(ezalloc(count * size, "setup_frame", "sp"));
	for (size_t i = 1; i < count; i++)
		put_frame_block(init_frame_block(batch + i * size, pcount), pcount);
	return init_frame_block(batch, pcount);
}

// A frame node with its slots, every slot node zero.
static inline NODE *get_frame_block(int pcount)
{
	NODE *fr;
	if (pcount <= MAX_SPARE_PARAMS && (fr = spare_frames[pcount]) != nullptr) {
		spare_frames[pcount] = *reinterpret_cast<NODE **>(fr);
		fr->valref = 0;
	} else {
		fr = new_frame_block(pcount);
	}
	fr->type = Node_frame;
	return fr;
}

void release_array_slot(NODE *r)
{
	assoc_clear(r);
}

// Ends the current frame; `caller` was saved on the stack by setup_frame.
// Answers where the caller continues.
static INSTRUCTION *end_frame(NODE *caller)
{
	NODE *fr = current_frame;
	int pcount = fr->func_node->param_cnt;
	clear_frame_slots(fr, pcount);
	if (do_profile() || do_debug()) {
		pop_frame_list();
		if (do_debug() && frame_end_hook != nullptr)
			frame_end_hook();
	}
	current_source = caller->saved_source;
	current_frame = caller;
	INSTRUCTION *cont = fr->return_point->nexti;
	if (pcount > MAX_SPARE_PARAMS) {
		large_frame_slots -= pcount;
		free(fr);
	} else
		put_frame_block(fr, pcount);
	return cont;
}

INSTRUCTION *unwind_stack(long n)
{
	INSTRUCTION *cp = nullptr;
	while (stack_items() > n) {
		NODE *r = POP();
		if (r == nullptr || is_lvalue_item(r))
			continue;
		switch (r->type) {
		case Node_val:
			DEREF(r);
			break;
		case Node_arrayfor:
			free_arrayfor(r);
			break;
		case Node_frame:
			cp = end_frame(r);
			break;
		case Node_instruction:
			push_free_node(r);
			break;
		default:
			if (!exit_requested)
				fatal("unwind_stack: unexpected type `%s'", nodetype_name(r->type));
			break;
		}
	}
	return cp;
}

void push_instruction_item(INSTRUCTION *pc)
{
	NODE *r = get_zeroed_node();
	r->type = Node_instruction;
	r->inst_ptr = pc;
	PUSH(r);
}

INSTRUCTION *pop_instruction_item()
{
	NODE *r = POP();
	vorn_assert(r->type == Node_instruction);
	INSTRUCTION *pc = r->inst_ptr;
	push_free_node(r);
	return pc;
}

// setup_frame for every case.
VORN_NOINLINE static INSTRUCTION *setup_frame_general(INSTRUCTION *pc)
{
	BUDGET_TICK();
	NODE *f = pc->func_body();
	int pcount = f->param_cnt;
	long arg_count = pc->arg_count();

	if (arg_count > pcount) {
		warning("function `%s' called with more arguments than declared", f->vname);
		do {
			NODE *r = POP();
			if (!is_lvalue_item(r) && r->type == Node_val)
				DEREF(r);
		} while (--arg_count > pcount);
	}

	NODE *fr = get_frame_block(pcount);
	NODE **sp = fr->stack;
	NODE **args = stack_cursor - arg_count + 1;
	for (int i = 0; i < pcount; i++) {
		NODE *r = sp[i];
		r->vname = f->fparms[i].vname;
		if (i >= arg_count) {
			r->type = Node_var_new;
			continue;
		}
		NODE *m = args[i];
		if (m->type == Node_param_list)
			m = current_frame->stack[m->param_index];
		switch (m->type) {
		case Node_val:
			r->type = Node_var;
			if (m == fields_arr[0]) {
				// The callee may change $0; it keeps the text it was given.
				r->value = r_dupnode(m);
				DEREF(m);
			} else {
				r->value = m;
			}
			break;
		case Node_var:
			r->type = Node_var;
			r->value = dupnode(Nnull_string);
			break;
		case Node_var_array:
		case Node_var_new:
			r->type = Node_array_ref;
			r->target_array = r->passed_array = m;
			break;
		case Node_array_ref:
			r->type = Node_array_ref;
			r->target_array = m->target_array;
			r->passed_array = m;
			break;
		default:
			fatal("internal error line %d, file: %s", __LINE__, __FILE_NAME__);
		}
	}

	DECR_SP(arg_count);
	if (pc->opcode == Op_indirect_func_call) {
		NODE *r = POP();
		DEREF(r);
	}

	if (do_profile() || do_debug())
		push_frame(current_frame);
	return enter_frame(fr, f, pc);
}

INSTRUCTION *setup_frame(INSTRUCTION *pc)
{
	if (pc->opcode == Op_func_call) {
		if (INSTRUCTION *first = enter_call_fast(pc))
			return first;
	}
	return setup_frame_general(pc);
}

// ---------------------------------------------------------------- indirect calls

// Argument positions (bit p for argument p) where a built-in takes an
// array or asks for the argument's type, so an untyped variable stays so.
static unsigned untyped_positions(const char *name)
{
	static const struct { const char *name; unsigned bits; } table[] = {
		{"asort", 6}, {"asorti", 6}, {"isarray", 2}, {"match", 8},
		{"patsplit", 20}, {"split", 20}, {"typeof", 6},
	};
	for (const auto &t : table)
		if (strcmp(t.name, name) == 0)
			return t.bits;
	return 0;
}

// The arguments of an indirect call were pushed as for a user function:
// an untyped variable where the built-in wants a value becomes a scalar
// holding "" (as a direct call's argument would), and an array reference
// is followed to its array.
static void settle_builtin_args(const char *name, long arg_count)
{
	unsigned keep = untyped_positions(name);
	for (long p = 1; p <= arg_count; p++) {
		NODE *&slot = stack_cursor[p - arg_count];
		NODE *m = slot;
		if (is_lvalue_item(m))
			continue;
		if (m->type == Node_array_ref)
			slot = m = m->target_array;
		if (p < 32 && (keep & (1u << p)) != 0)
			continue;
		if (m->type == Node_var_new) {
			m->type = Node_var;
			m->value = dupnode(Nnull_string);
			slot = dupnode(Nnull_string);
		}
	}
}

static INSTRUCTION *call_builtin_indirectly(NODE *f, const char *name, long arg_count)
{
	builtin_func_t the_func = builtin_by_name(name);
	vorn_assert(the_func != nullptr);
	const char *bare = strncmp(name, "awk::", 5) == 0 ? name + 5 : name;
	// length() means length($0), which a direct call gets from the parser
	if (arg_count == 0 && strcmp(bare, "length") == 0) {
		PUSH(dupnode(*field_reference(0, nullptr)));
		arg_count = 1;
	}
	// sub and gsub, and the wrappers' minimum counts, have messages of their own
	bool own_check = strcmp(bare, "sub") == 0 || strcmp(bare, "gsub") == 0
		|| (arg_count < 3 && (strcmp(bare, "gensub") == 0 || strcmp(bare, "match") == 0
			|| strcmp(bare, "split") == 0 || strcmp(bare, "patsplit") == 0));
	if (!own_check && !builtin_accepts_count(bare, arg_count))
		fatal("%ld is invalid as number of arguments for %s", arg_count, bare);
	settle_builtin_args(bare, arg_count);
	// print-like built-ins need room for every argument.
	grow_args_array(arg_count);
	const char *fname = f->vname;
	int nargs = static_cast<int>(arg_count);
	NODE *r;
	if (strcmp(fname, "sub") == 0 || strcmp(fname, "gsub") == 0 || strcmp(fname, "gensub") == 0)
		r = call_sub_indirect(fname, nargs);
	else if (strcmp(fname, "match") == 0)
		r = call_match_indirect(nargs);
	else if (strcmp(fname, "split") == 0 || strcmp(fname, "patsplit") == 0)
		r = call_split_indirect(fname, nargs);
	else
		r = the_func(nargs);
	NODE *t = POP();
	DEREF(t);
	PUSH(r);
	return nullptr;
}

INSTRUCTION *indirect_call(INSTRUCTION *pc)
{
	long arg_count = pc->arg_count();
	NODE *t1 = PEEK(arg_count);
	if (is_lvalue_item(t1) || t1->type != Node_val)
		fatal("indirect function call requires a simple scalar value");
	t1 = force_string(t1);
	// Field values point into $0 and need not end in a NUL.
	char save = t1->stptr[t1->stlen];
	t1->stptr[t1->stlen] = '\0';

	NODE *f = pc->func_body();
	if (f != nullptr && strcmp(f->vname, t1->stptr) == 0) {
		t1->stptr[t1->stlen] = save;
		return setup_frame(pc);
	}

	f = lookup_name(t1->stptr);
	if (f == nullptr)
		fatal("`%s' is not a function, so it cannot be called indirectly", t1->stptr);
	if (f->type == Node_builtin_func) {
		char name[256];
		size_t len = t1->stlen < sizeof(name) - 1 ? t1->stlen : sizeof(name) - 1;
		memcpy(name, t1->stptr, len);
		name[len] = '\0';
		t1->stptr[t1->stlen] = save;
		call_builtin_indirectly(f, name, arg_count);
		return pc->nexti;
	}
	if (f->type != Node_func)
		fatal("function called indirectly through `%s' does not exist", pc->func_name());
	t1->stptr[t1->stlen] = save;
	pc->func_body() = f;
	return setup_frame(pc);
}

// ---------------------------------------------------------------- the profiler's view

void dump_call_stack(FILE *fp)
{
	if (fcall_count == 0)
		return;
	fprintf(fp, "\n\t# Function Call Stack:\n\n");
	long i = 0;
	fprintf(fp, "\t# %3ld. %s\n", i, current_frame->func_node->vname);
	for (i = 1; i < fcall_count; i++)
		fprintf(fp, "\t# %3ld. %s\n", i, caller_frame(i)->func_node->vname);
	fprintf(fp, "\t# %3ld. -- main --\n", fcall_count);
}
