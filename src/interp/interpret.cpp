// interpret.cpp: the instruction interpreter. One loop body, compiled
// twice: r_interpret checks no hook at all, h_interpret runs the execution
// hooks around every instruction. Calls, frames and the stack live in
// frames.cpp; this file keeps the hot loop and its slow paths.

#include <cerrno>
#include <csignal>
#include <cstring>
#include <cmath>
#include <malloc.h>
#include <unistd.h>

#include "interp/interpret.h"
#include "interp/interp_core.h"
#include "interp/eval.h"
#include "interp/fused.h"
#include "interp/number_funcs.h"
#include "interp/builtin.h"
#include "interp/format.h"
#include "interp/substitute.h"
#include "values/mathlib.h"
#include "values/node.h"
#include "values/array.h"
#include "values/symbol.h"
#include "io/field.h"
#include "io/io.h"
#include "regex/re.h"
#include "values/vars.h"
#include "bignum/mpfr.h"
#include "ext/ext.h"
#include "values/msg.h"

int exit_value = 0;
bool exit_requested = false;
int current_rule = RULE_NONE;
int current_line = 0;
const char *current_source = nullptr;
input_buffer *current_input = nullptr;
INSTRUCTION *main_beginfile = nullptr;

const char *const rule_kind_names[] = { "?", "BEGIN", "Rule", "END", "BEGINFILE", "ENDFILE" };

// The element assignment waiting for Op_subscript_assign (the env kind
// must see every store).
static NODE *set_array = nullptr;
static NODE *set_idx = nullptr;
// A variable with an assign hook assigned through SYMTAB: its hook runs
// after the assignment, as for the plain name.
static NODE *set_symtab_var = nullptr;

// ---------------------------------------------------------------- helpers

static inline NODE *push_bool(bool b)
{
	NODE *v = b ? true_value : false_value;
	v->valref++;
	return v;
}

static inline bool truth_of(NODE *v)
{
	if (v == true_value)
		return true;
	if (v == false_value)
		return false;
	return eval_truth(v) != 0;
}

// The slot takes the value's reference when the value is shareable or
// nobody else holds it; otherwise it gets a private copy.
static inline NODE *keep_value(NODE *v)
{
	if ((v->flags & MALLOC) != 0 || v->valref == 1)
		return v;
	NODE *c = r_dupnode(v);
	DEREF(v);
	return c;
}

// DEREF, with a value that is a bare number going straight back to the
// free list (it holds nothing else to free).
static inline void release_value_fast(NODE *n)
{
	if (--n->valref > 0)
		return;
	if (n->flags == (MALLOC | NUMCUR | NUMBER))
		push_free_node(n);
	else
		unref_node(n);
}

// A variable's new value need not get its CONVFMT text at once when it is
// a plain integer of 32 bits: that text depends on the number alone, and
// nothing reads a variable's text without first making it current. FILENAME
// is the exception (diagnostics print whatever text it has), also when the
// value stored is the one FILENAME holds. The plain loop lets any plain
// number wait while CONVFMT is a format that cannot complain: whenever the
// text is made, it is made under the CONVFMT of that moment, as a text made
// now would be made again by then.
template<bool Hooked>
VORN_ALWAYS_INLINE static inline bool text_can_wait(const NODE *var, const NODE *v)
{
	if (v->flags != (MALLOC | NUMCUR | NUMBER) || var == FILENAME_node
	    || (FILENAME_node != nullptr && v == FILENAME_node->value))
		return false;
	if (!Hooked && convfmt_is_plain)
		return true;
	double d = v->number;
	return d > -2147483648.0 && d < 2147483647.0 && static_cast<double>(double_to_int32(d)) == d;
}

// Replaces the operand on the top by a number; a sole plain number is
// reused instead of making a new one and dropping the old.
static inline void replace_top_number(NODE *t1, AWKNUM x)
{
	if (t1->valref == 1 && t1->flags == (MALLOC | NUMCUR | NUMBER)) {
		t1->number = x;
		return;
	}
	REPLACE(make_number_node(x));
	release_value_fast(t1);
}

// Adds `delta` to the number in a value slot: in place when the slot holds
// the sole reference to a plain number, else as a new number.
static inline void bump_slot(NODE **lhs, AWKNUM delta)
{
	NODE *t = *lhs;
	if (t->valref == 1 && t->flags == (MALLOC | NUMCUR | NUMBER)) {
		t->number += delta;
		return;
	}
	// a counter used as a subscript has its integer mark, which goes
	if (t->valref == 1 && t->flags == (MALLOC | NUMCUR | NUMBER | NUMINT)) {
		t->number += delta;
		t->flags = MALLOC | NUMCUR | NUMBER;
		return;
	}
	AWKNUM x = force_number(t)->number;
	*lhs = make_number_node(x + delta);
	DEREF(t);
}

// `+=` or `-=` on a value slot; `t2`, the operand, is released (the
// caller takes it off the stack). Answers the slot's new value.
static inline NODE *add_to_slot(NODE **lhs, NODE *t2, bool minus)
{
	NODE *t1 = *lhs;
	AWKNUM x = force_number(t1)->number;
	if (t2->type == Node_var_array)
		pop_scalar_fatal(t2);
	AWKNUM x2 = force_number(t2)->number;
	release_value_fast(t2);
	x = minus ? x - x2 : x + x2;
	if (t1->valref == 1 && t1->flags == (MALLOC | NUMCUR | NUMBER)) {
		t1->number = x;
		return t1;
	}
	release_value_fast(t1);
	return *lhs = number_ops.make_number(x);
}

// A value whose number is current and not an arbitrary-precision one.
static inline bool bare_number(const NODE *n)
{
	return (n->flags & (NUMCUR | MPFN | MPZN)) == NUMCUR;
}

// The field a plain number names when lint has nothing to say, else -1.
static inline long field_index_of(const NODE *n)
{
	if (!bare_number(n) || do_lint() || !(n->number >= 0 && n->number < 2147483648.0))
		return -1;
	return double_to_int32(n->number);
}

// The number the instruction `ip` makes of the plain number `a` when that
// needs no diagnostic (arithmetic with a constant, int(), sqrt()); false
// when `ip` is none of those or has something to say.
static inline bool number_op_of(INSTRUCTION *ip, AWKNUM a, AWKNUM *out)
{
	OPCODE op = ip->opcode;
	if (op == Op_builtin) {
		if (do_lint())
			return false;
		if (ip->builtin() == do_int) {
			*out = double_to_integer(a);
			return true;
		}
		if (ip->builtin() == do_sqrt && a >= 0) {
			*out = math_sqrt(a);
			return true;
		}
		return false;
	}
	if (op != Op_plus_i && op != Op_minus_i && op != Op_times_i && op != Op_quotient_i && op != Op_mod_i)
		return false;
	NODE *c = ip->memory();
	if (!bare_number(c))
		return false;
	AWKNUM b = c->number;
	if (b == 0 && (op == Op_quotient_i || op == Op_mod_i))
		return false;   // the instruction's own fatal error
	switch (op) {
	case Op_plus_i: *out = a + b; break;
	case Op_minus_i: *out = a - b; break;
	case Op_times_i: *out = a * b; break;
	case Op_quotient_i: *out = a / b; break;
	default: *out = libm.fmod(a, b); break;
	}
	return true;
}

// Pushes a field's value (for reading) with one more reference.
static inline void push_field(long k)
{
	NODE *f = *field_reference(k, nullptr);
	f->valref++;
	PUSH(f);
}

static inline bool plain_number(const NODE *n)
{
	return (n->flags & (NUMBER | MPFN | MPZN)) == NUMBER && n->type == Node_val;
}

static inline int compare_doubles(const NODE *t1, const NODE *t2)
{
	return compare_double_values(t1->number, t2->number);
}

// The plain loop's `v < w` or `v < 5` (any comparison) that decides a
// conditional jump at once, `a` the value of v and `ni` the instruction
// after its push: with both plain numbers and lint off, answers where the
// jump goes (nothing is pushed), else nullptr. An update hook before w
// (NF's) runs here, and `ni` then moves past it.
VORN_ALWAYS_INLINE static inline INSTRUCTION *compare_and_jump(NODE *a, INSTRUCTION *&ni)
{
	INSTRUCTION *ip = ni->opcode == Op_var_update ? ni->nexti : ni;
	if (ip->opcode != Op_push_i && (ip->opcode != Op_push || ip->memory()->type != Node_var))
		return nullptr;
	INSTRUCTION *cmp = ip->nexti;
	OPCODE op = cmp->opcode;
	INSTRUCTION *jmp = cmp->nexti;
	if (op < Op_equal || op > Op_geq || (jmp->opcode != Op_jmp_false && jmp->opcode != Op_jmp_true)
	    || !plain_number(a) || do_lint())
		return nullptr;
	if (ni != ip) {
		// NF of a record already split usually shows NF already
		var_hook_t hook = ni->update_var();
		if (hook != update_NF || NF == -1 || !plain_number(NF_node->value)
		    || NF_node->value->number != static_cast<double>(NF))
			hook();
		ni = ip;
	}
	NODE *b = ip->opcode == Op_push_i ? ip->memory() : ip->memory()->value;
	if (!plain_number(b))
		return nullptr;
	int r = compare_doubles(a, b);
	bool cond;
	switch (op) {
	case Op_equal: cond = r == 0; break;
	case Op_notequal: cond = r != 0; break;
	case Op_less: cond = r < 0; break;
	case Op_greater: cond = r > 0; break;
	case Op_leq: cond = r <= 0; break;
	default: cond = r >= 0; break;
	}
	if (cond != (jmp->opcode == Op_jmp_true))
		return jmp->nexti;
	BUDGET_TICK();
	return jmp->target_jmp();
}

static inline AWKNUM increment_of(OPCODE op)
{
	return op == Op_preincrement || op == Op_postincrement ? 1.0 : -1.0;
}

// compare_scalars, with two plain numbers compared on the spot.
static inline int compare_top(int kind)
{
	NODE *t2 = TOP();
	NODE *t1 = PEEK(1);
	if (plain_number(t1) && plain_number(t2)) {
		int r = compare_doubles(t1, t2);
		DECR_SP(1);
		release_value_fast(t1);
		release_value_fast(t2);
		return r;
	}
	return compare_scalars(kind);
}

// An integer from a value, by truncation (big numbers by their own means).
static long value_to_long(NODE *n)
{
	return static_cast<long>(value_int64(force_number(n), MPFR_RNDZ));
}

// The subscript of an array instruction: one value, or several joined
// with SUBSEP.
static inline NODE *pop_subscript(long count)
{
	if (count == 1)
		return POP_SCALAR();
	return concat_exp(static_cast<int>(count), true);
}

static bool warned_functab = false;
static bool warned_symtab = false;
static bool warned_untyped_for = false;

static void lint_element(NODE *array, NODE *subs, bool check_null)
{
	NODE *s = force_string(subs);
	lintwarn("reference to uninitialized element `%s[\"%.*s\"]'",
	         array_vname(array), static_cast<int>(s->stlen), s->stptr);
	if (check_null && s->stlen == 0)
		lintwarn("subscript of array `%s' is null string", array_vname(array));
}

VORN_NORETURN static void scalar_as_array_fatal(NODE *array, NODE *subs)
{
	NODE *s = force_string(subs);
	fatal("attempt to use scalar `%s[\"%.*s\"]' as an array",
	      array_vname(array), static_cast<int>(s->stlen), s->stptr);
}

VORN_NORETURN static void array_element_fatal(NODE *array, NODE *subs)
{
	NODE *s = force_string(subs);
	fatal("attempt to use array `%s[\"%.*s\"]' in a scalar context",
	      array_vname(array), static_cast<int>(s->stlen), s->stptr);
}

VORN_NORETURN void pop_scalar_fatal(NODE *array)
{
	fatal("attempt to use array `%s' in a scalar context", array_vname(array));
}

NODE *pop_array_slow(NODE *t)
{
	return force_to_array(t, true);
}

VORN_NORETURN static void internal_error(int line)
{
	fatal("internal error line %d, file: %s", line, __FILE_NAME__);
}

// ---------------------------------------------------------------- variables

NODE *variable_lvalue(NODE *n, bool warn)
{
	bool isparam = false;
	if (n->type == Node_param_list) {
		n = current_frame->stack[n->param_index];
		isparam = true;
	}
	switch (n->type) {
	case Node_var:
		break;
	case Node_var_new:
		n->type = Node_var;
		n->value = dupnode(Nnull_string);
		break;
	case Node_array_ref: {
		NODE *t = n->target_array;
		if (t->type == Node_var_array)
			pop_scalar_fatal(n);
		if (t->type != Node_var) {
			t->type = Node_var;
			t->value = dupnode(Nnull_string);
		}
		n->type = Node_var;
		n->value = dupnode(Nnull_string);
		n->passed_array = nullptr;  // a scalar keeps nothing but its value
		break;
	}
	case Node_var_array:
		pop_scalar_fatal(n);
	default:
		internal_error(__LINE__);
	}
	if (warn && do_lint() && n->value == Nnull_string) {
		if (isparam)
			lintwarn("reference to uninitialized argument `%s'", n->vname);
		else
			lintwarn("reference to uninitialized variable `%s'", n->vname);
	}
	return n;
}

// A plain scalar variable goes straight to its slot.
static inline NODE **var_slot(NODE *m)
{
	if (m->type != Node_var || m->value == Nnull_string)
		m = variable_lvalue(m, false);
	return &m->value;
}

// A variable's value that nobody else holds and that is a plain number
// (with or without its text).
static inline bool sole_plain_number(const NODE *t1)
{
	return t1->valref == 1 && (t1->flags | STRCUR) == (MALLOC | NUMCUR | NUMBER | STRCUR);
}

// Such a value takes the number x in place; its text is remade or left
// to its first use.
template<bool Hooked>
VORN_ALWAYS_INLINE static inline void set_sole_number(NODE *var, NODE *t1, AWKNUM x)
{
	t1->number = x;
	if (text_can_wait<Hooked>(var, t1))
		return;
	t1->stfmt = -2;     // the old text is no longer current
	force_string(t1);
}

// ---------------------------------------------------------------- fused runs

// A value a run reads: its number is a current double; where the run
// compares it, it must also be a number;
static inline bool run_reads(const NODE *v)
{
	return (v->flags & (NUMCUR | MPFN | MPZN)) == NUMCUR;
}

static inline bool run_compares(const NODE *v)
{
	return (v->flags & (NUMBER | NUMCUR | MPFN | MPZN)) == (NUMBER | NUMCUR);
}

// and where it is copied into another variable, it must be a bare number
// and not FILENAME's (whose text the assignment would make, for messages).
static inline bool run_copies(const NODE *v)
{
	return (v->flags & ~STRCUR) == (MALLOC | NUMCUR | NUMBER)
	       && (FILENAME_node == nullptr || v != FILENAME_node->value);
}

// Op_store_var of the number a run computed: what the instruction does with
// a new plain number on the stack, without making that number.
static inline void store_run_number(NODE *var, AWKNUM x)
{
	NODE **lhs = var_slot(var);
	NODE *t1 = *lhs;
	if (sole_plain_number(t1)) {
		set_sole_number<false>(var, t1, x);
		return;
	}
	DEREF(t1);
	*lhs = t1 = make_number_node(x);
	if (!text_can_wait<false>(var, t1))
		force_string(t1);
}

// A parameter's slot in the running frame.
template<bool Hooked>
VORN_ALWAYS_INLINE static inline NODE *param_slot(long i)
{
	if constexpr (Hooked)
		return current_frame->stack[i];
	else
		return plain_frame_slot(current_frame, i);
}

// A fused run starts at this Op_push or Op_push_i and may go (when it does
// not, or a value it reads is no plain number, the instructions run one by
// one).
VORN_ALWAYS_INLINE static inline bool fused_run_ready(INSTRUCTION *pc)
{
	if (pc->fused == FUSED_UNSEEN) [[unlikely]] {
		pc->fused = plan_fused_run(pc);
		if (pc->fused == FUSED_NONE)
			return false;
	}
	return !do_lint();  // it has something to say about unset variables
}

// A call of a number function (number_funcs.h) with plain numbers for its
// arguments, the last one `last` when a fused run made it (`made`): done on
// doubles, the arguments popped and the value pushed; false when the call
// must be made as instructions, nothing done. Out of line, and the number
// by value, so that the loop's registers stay as they are.
VORN_NOINLINE static bool call_on_numbers(INSTRUCTION *pc, bool made, double last)
{
	if (pc->fused == FUSED_UNSEEN) [[unlikely]] {
		pc->fused = plan_number_call(pc);
		if (pc->fused == FUSED_NONE)
			return false;
	}
	// Deep in a recursion the call goes as instructions, uncounted: the
	// stack then grows, and its depth is checked, where it would have
	// without any call done here (what these calls would have pushed
	// before stays far below the first check).
	if (stack_items() > DEPTH_CHECK_SLOTS / 4)
		return false;
	long n = pc->arg_count(), pushed = made ? n - 1 : n;
	double args[NUMBER_CALL_MAX_ARGS];
	double *given = do_lint() || !convfmt_is_plain ? nullptr : args;
	for (long i = 0; given != nullptr && i < pushed; i++) {
		const NODE *v = stack_cursor[i - pushed + 1];
		// a number and nothing else (its text and integer mark can be made again)
		if (v->type != Node_val || (v->flags & ~(STRCUR | NUMINT)) != (MALLOC | NUMCUR | NUMBER))
			given = nullptr;
		else
			args[i] = v->number;
	}
	if (made)
		args[pushed] = last;
	double x;
	int line;
	if (!run_number_call(pc, given, &x, &line))
		return false;
	for (long i = 0; i < pushed; i++)
		release_value_fast(POP());
	PUSH(make_number_node(x));
	if (line > 0)
		current_line = line;
	return true;
}

// A name-table subscript written "awk::x" names the global x, as the
// tables keep plain names for the default namespace.
VORN_NOINLINE static NODE *plain_table_name(NODE *subs)
{
	subs = force_string(subs);
	if (subs->stlen < 5 || memcmp(subs->stptr, "awk::", 5) != 0)
		return subs;
	NODE *plain = make_string(subs->stptr + 5, subs->stlen - 5);
	DEREF(subs);
	return plain;
}

// An element of SYMTAB names a variable: the variable's value slot.
// FUNCTAB's elements may not be assigned.
VORN_NOINLINE static NODE **name_table_lvalue(NODE *array, NODE *subs)
{
	if (array == FUNCTAB)
		fatal("cannot assign to elements of FUNCTAB");
	NODE *name = plain_table_name(dupnode(subs));
	NODE *e = *assoc_lookup(SYMTAB, name);
	DEREF(name);
	if (e == nullptr || (e->type != Node_var && e->type != Node_var_new))
		fatal("cannot assign to arbitrary elements of SYMTAB");
	refresh_builtin_vars();
	if (e->type == Node_var_new) {
		e->type = Node_var;
		e->value = dupnode(Nnull_string);
	}
	if (e->assign_hook != nullptr)
		set_symtab_var = e;
	return &e->value;
}

// The value slot of an element that is about to be assigned.
static NODE **element_lvalue(NODE *array, NODE *subs)
{
	if (array == FUNCTAB || array == SYMTAB) [[unlikely]]
		return name_table_lvalue(array, subs);
	NODE **lhs = assoc_lookup(array, subs);
	NODE *e = *lhs;
	if (e == nullptr)
		*lhs = e = dupnode(Nnull_string);
	else if (e->type == Node_var_array)
		array_element_fatal(array, subs);
	return lhs;
}

// What Op_var_assign, Op_field_assign and Op_subscript_assign skip: a
// substitution that changed nothing, a getline that read nothing.
static bool nothing_assigned(INSTRUCTION *pc)
{
	long ctxt = pc->assign_ctxt();
	if (ctxt == Op_sub_builtin)
		return value_to_long(TOP()) == 0;
	if (ctxt == Op_K_getline || ctxt == Op_K_getline_redir)
		return value_to_long(TOP()) <= 0;
	return false;
}

// After an assignment through SYMTAB: the variable's assign hook, unless
// nothing was assigned.
static void run_symtab_hook(bool assigned)
{
	NODE *v = set_symtab_var;
	set_symtab_var = nullptr;
	if (assigned)
		v->assign_hook();
}

// ---------------------------------------------------------------- fields

NODE **get_field_ref(NODE *n, var_hook_t *assign, bool do_reference)
{
	if (do_lint()) {
		NODE *v = fixtype(n);
		if ((v->flags & NUMBER) == 0) {
			lintwarn("attempt to field reference from non-numeric value");
			if (force_string(v)->stlen == 0)
				lintwarn("attempt to field reference from null string");
		}
	}
	long field_num = value_to_long(n);
	if (field_num < 0)
		fatal("attempt to access field %ld", field_num);
	NODE **lhs = field_reference(field_num, assign);
	if (do_lint() && do_reference && ((*lhs)->flags & NULL_FIELD) != 0)
		lintwarn("reference to uninitialized field `$%ld'", field_num);
	return lhs;
}

// ---------------------------------------------------------------- appending

// s = s t where s is the variable's own, unshared text: append in place,
// growing the buffer geometrically so that building a string stays linear.
// `t2` is a string value the caller releases.
static void append_to_slot(NODE **lhs, NODE *t2)
{
	NODE *t1 = force_string(*lhs);
	if (t1 != t2 && t1->valref == 1 && (t1->flags & (MALLOC | MPFN | MPZN)) == MALLOC) {
		size_t nlen = t1->stlen + t2->stlen;
		size_t need = nlen + 1;
		if (malloc_usable_size(t1->stptr) < need) {
			size_t cap = need < 64 ? 64 : need + need / 2;
			t1->stptr = static_cast<char *>(erealloc(t1->stptr, cap, "r_interpret", "t1->stptr"));
		}
		memcpy(t1->stptr + t1->stlen, t2->stptr, t2->stlen);
		t1->stptr[nlen] = '\0';
		if ((t1->flags & WSTRCUR) != 0 && (t2->flags & WSTRCUR) != 0) {
			size_t wlen = t1->wstlen + t2->wstlen;
			t1->wstptr = static_cast<wchar_t *>(erealloc(t1->wstptr, sizeof(wchar_t) * (wlen + 1),
			                                             "r_interpret", "t1->wstptr"));
			memcpy(t1->wstptr + t1->wstlen, t2->wstptr, t2->wstlen * sizeof(wchar_t));
			t1->wstlen = wlen;
			t1->wstptr[wlen] = L'\0';
		} else {
			free_wstr(t1);
		}
		t1->stlen = nlen;
		t1->stfmt = -1;
		t1->flags = MALLOC | STRING | STRCUR | (t1->flags & WSTRCUR);
		t1->round_mode = mp_round_letter;
	} else {
		size_t nlen = t1->stlen + t2->stlen;
		char *p = static_cast<char *>(emalloc(nlen + 1, "r_interpret", "p"));
		memcpy(p, t1->stptr, t1->stlen);
		memcpy(p + t1->stlen, t2->stptr, t2->stlen);
		p[nlen] = '\0';
		NODE *r = make_str_node(p, nlen, TEXT_ADOPTED);
		unref(*lhs);
		*lhs = r;
	}
}

static void assign_concat(NODE **lhs)
{
	force_string(*lhs);
	NODE *t2 = POP_STRING();
	append_to_slot(lhs, t2);
	DEREF(t2);
}

// ---------------------------------------------------------------- matching

static inline NODE *regex_node(NODE *m)
{
	return m->type == Node_val ? m->typed_re : m;
}

static inline bool search_text(NODE *re, NODE *text)
{
	compiled_regex *rp = re_update(re);
	return regex_search(rp, text->stptr, 0, text->stlen, 0) >= 0;
}

// A dynamic regexp takes the popped value as its new text.
static inline void set_dynregex_text(NODE *m)
{
	NODE *t = POP_STRING();
	unref(m->re_exp);
	m->re_exp = t;
}

// ---------------------------------------------------------------- for-in

static NODE *sorted_in_key = nullptr;

// The order PROCINFO["sorted_in"] names, or "@unsorted".
static const char *for_in_order()
{
	if (do_posix() || PROCINFO_node == nullptr || PROCINFO_node->table_size == 0)
		return "@unsorted";
	if (sorted_in_key == nullptr)
		sorted_in_key = make_string("sorted_in", 9);
	NODE *v = in_array(PROCINFO_node, sorted_in_key);
	if (v == nullptr || v->type != Node_val)
		return "@unsorted";
	v = force_string(v);
	return v->stlen > 0 ? v->stptr : "@unsorted";
}

// An unsorted for-in over a str array lists its buckets, not index nodes,
// and makes each index when the loop reaches it: a list of a million keys
// then costs a pointer each, not a node and a text.
enum : uint32_t { FOR_BUCKETS = 1 };

void free_arrayfor(NODE *r)
{
	if (r->for_list != nullptr) {
		if ((r->flags & FOR_BUCKETS) == 0)
			for (long i = static_cast<long>(r->for_list_size) - 1; i >= 0; i--)
				unref(r->for_list[i]);
		free(r->for_list);
		unpin_array(r->for_array);
	}
	push_free_node(r);
}

// ---------------------------------------------------------------- the end

static void at_exit_close()
{
	current_source = nullptr;
	current_line = 0;
	(void) nextfile(&current_input, true);
	bool stdio_problem = false, got_epipe = false;
	(void) close_all_io(&stdio_problem, &got_epipe);
	// Output that never arrived is no success, not even after `exit 0'.
	if (stdio_problem && exit_value == 0)
		exit_value = exit_requested ? 2 : 1;
	unload_extensions();
	if (got_epipe)
		die_of_sigpipe();
}

static INSTRUCTION *check_continuation(INSTRUCTION *ni)
{
	vorn_assert(ni->opcode == Op_newfile || ni->opcode == Op_K_getline);
	return ni;
}

// ---------------------------------------------------------------- the loop

// The four increments are adjacent opcodes (the loop tests them as a range).
static_assert(Op_predecrement == Op_preincrement + 1 && Op_postincrement == Op_preincrement + 2
              && Op_postdecrement == Op_preincrement + 3, "increment opcodes");

enum : uint32_t { DISPATCH_SIZE = 128 };

// A case of the loop's switch that the plain loop's table can also reach.
#define CASE(op) case op: L_##op

// The end of an opcode. The plain loop dispatches the next one right here,
// so that each opcode has its own indirect jump to predict; the hooked loop
// leaves the switch to run its post-hook.
#define DISPATCH() \
	do { \
		if (pc->source_line > 0) \
			current_line = pc->source_line; \
		ni = pc->nexti; \
		goto *dispatch[static_cast<uint32_t>(pc->opcode) & (DISPATCH_SIZE - 1)]; \
	} while (0)
// A comparison's Boolean replaces the operand left on the top. When a
// conditional jump or `&&`/`||` takes it at once, the plain loop decides
// that instruction here and never makes the Boolean.
#define COMPARISON_RESULT(cond) \
	do { \
		bool cr_ = (cond); \
		if constexpr (!Hooked) { \
			OPCODE nop_ = ni->opcode; \
			if (nop_ == Op_jmp_false || nop_ == Op_jmp_true) { \
				DECR_SP(1); \
				if (cr_ == (nop_ == Op_jmp_true)) { \
					BUDGET_TICK(); \
					ni = ni->target_jmp(); \
				} else { \
					ni = ni->nexti; \
				} \
				break; \
			} \
			if (nop_ == Op_and || nop_ == Op_or) { \
				if (cr_ == (nop_ == Op_or)) { \
					REPLACE(push_bool(cr_)); \
					ni = ni->target_jmp(); \
				} else { \
					DECR_SP(1); \
					ni = ni->nexti; \
				} \
				break; \
			} \
		} \
		REPLACE(push_bool(cr_)); \
	} while (0)

#define NEXT_OP \
	if constexpr (!Hooked) { \
		pc = ni; \
		DISPATCH(); \
	} else \
		break

template<bool Hooked>
// Without these the compiler merges the opcodes' dispatch tails back into one jump.
__attribute__((optimize("no-crossjumping", "no-gcse", "no-tree-tail-merge")))
static int interpret(INSTRUCTION *pc)
{
	INSTRUCTION *ni;
	NODE *m, *r, *t1, *t2;
	NODE **lhs;
	AWKNUM x, x2;
	double last_arg;   // a fused run's for a number function

	// The plain loop jumps straight from one opcode to the next through this
	// table (one indirect jump per opcode predicts far better than a switch).
	// A power of two past the last opcode: a mask, not a test, keeps the
	// index inside, and what no opcode uses goes to the unknown-opcode error.
	static const void *const dispatch[DISPATCH_SIZE] = {
		&&L_Op_illegal, &&L_Op_times, &&L_Op_times_i, &&L_Op_quotient, &&L_Op_quotient_i, &&L_Op_mod,
		&&L_Op_mod_i, &&L_Op_plus, &&L_Op_plus_i, &&L_Op_minus, &&L_Op_minus_i, &&L_Op_exp, &&L_Op_exp_i,
		&&L_Op_concat, &&L_Op_line_range, &&L_Op_cond_pair, &&L_Op_subscript, &&L_Op_sub_array,
		&&L_Op_preincrement, &&L_Op_predecrement, &&L_Op_postincrement, &&L_Op_postdecrement,
		&&L_Op_unary_minus, &&L_Op_unary_plus, &&L_Op_field_spec, &&L_Op_not, &&L_Op_assign,
		&&L_Op_store_var, &&L_Op_store_sub, &&L_Op_store_field, &&L_Op_assign_times,
		&&L_Op_assign_quotient, &&L_Op_assign_mod, &&L_Op_assign_plus, &&L_Op_assign_minus,
		&&L_Op_assign_exp, &&L_Op_assign_concat, &&L_Op_and, &&L_Op_and_final, &&L_Op_or,
		&&L_Op_or_final, &&L_Op_equal, &&L_Op_notequal, &&L_Op_less, &&L_Op_greater, &&L_Op_leq,
		&&L_Op_geq, &&L_Op_match, &&L_Op_match_rec, &&L_Op_nomatch, &&L_Op_rule, &&L_Op_K_case,
		&&L_Op_K_default, &&L_Op_K_break, &&L_Op_K_continue, &&L_Op_K_print, &&L_Op_K_print_rec,
		&&L_Op_K_printf, &&L_Op_K_next, &&L_Op_K_exit, &&L_Op_K_return, &&L_Op_K_return_from_eval,
		&&L_Op_K_delete, &&L_Op_K_delete_loop, &&L_Op_K_getline_redir, &&L_Op_K_getline,
		&&L_Op_K_nextfile, &&L_Op_K_namespace, &&L_Op_builtin, &&L_Op_sub_builtin, &&L_Op_ext_builtin,
		&&L_Op_in_array, &&L_Op_func_call, &&L_Op_indirect_func_call, &&L_Op_push, &&L_Op_push_arg,
		&&L_Op_push_arg_untyped, &&L_Op_push_i, &&L_Op_push_re, &&L_Op_push_array, &&L_Op_push_param,
		&&L_Op_push_lhs, &&L_Op_subscript_lhs, &&L_Op_field_spec_lhs, &&L_Op_no_op, &&L_Op_pop,
		&&L_Op_jmp, &&L_Op_jmp_true, &&L_Op_jmp_false, &&L_Op_get_record, &&L_Op_newfile,
		&&L_Op_arrayfor_init, &&L_Op_arrayfor_incr, &&L_Op_arrayfor_final, &&L_Op_var_update,
		&&L_Op_var_assign, &&L_Op_field_assign, &&L_Op_subscript_assign, &&L_Op_after_beginfile,
		&&L_Op_after_endfile, &&L_Op_func, &&L_Op_comment, &&L_Op_exec_count, &&L_Op_breakpoint,
		&&L_Op_lint, &&L_Op_atexit, &&L_Op_stop, &&L_Op_token, &&L_Op_symbol, &&L_Op_list, &&L_Op_K_do,
		&&L_Op_K_for, &&L_Op_K_arrayfor, &&L_Op_K_while, &&L_Op_K_switch, &&L_Op_K_if, &&L_Op_K_else,
		&&L_Op_K_function, &&L_Op_cond_exp, &&L_Op_parens,
		&&L_unknown_opcode, &&L_unknown_opcode, &&L_unknown_opcode, &&L_unknown_opcode,
		&&L_unknown_opcode, &&L_unknown_opcode, &&L_unknown_opcode, &&L_unknown_opcode,
	};
	static_assert(Op_final + 8 == DISPATCH_SIZE, "the table's last entries");

	if constexpr (!Hooked)
		DISPATCH();

	for (;;) {
		if (pc->source_line > 0)
			current_line = pc->source_line;

		if constexpr (Hooked) {
			bool again = false;
			for (int i = 0; i < num_exec_hook; i++) {
				if (pre_execute[i](&pc) == 0) {
					again = true;
					break;
				}
			}
			if (again)
				continue;
		}

		ni = pc->nexti;
		switch (pc->opcode) {
		CASE(Op_rule):
			current_rule = static_cast<int>(pc->in_rule());
			current_source = pc->source_file();
			NEXT_OP;

		CASE(Op_func):
			current_source = pc->source_file();
			NEXT_OP;

		CASE(Op_atexit):
			at_exit_close();
			NEXT_OP;

		CASE(Op_stop):
			return 0;

		// ---------------------------------------------------- pushes

		CASE(Op_push_i):
			if constexpr (!Hooked) {
				if (pc->fused != FUSED_NONE && fused_run_ready(pc))
					goto start_fused_run;
			}
		push_i_one_by_one:
			m = pc->memory();
			if constexpr (!Hooked) {
				// `$3`: the field goes on the stack, not 3
				long k;
				if (ni->opcode == Op_field_spec && (k = field_index_of(m)) >= 0) {
					push_field(k);
					ni = ni->nexti;
					NEXT_OP;
				}
			}
			PUSH(dupnode(m));
			NEXT_OP;

		CASE(Op_push):
		CASE(Op_push_arg):
		CASE(Op_push_arg_untyped): {
			if constexpr (!Hooked) {
				if (pc->fused != FUSED_NONE && fused_run_ready(pc))
					goto start_fused_run;
			}
		push_one_by_one:
			m = pc->memory();
			if (m->type == Node_var) {
				r = m->value;
				if (do_lint() && r == Nnull_string)
					lintwarn("reference to uninitialized variable `%s'", m->vname);
				if constexpr (!Hooked) {
					OPCODE nop = ni->opcode;
					long k;
					if (nop == Op_push || nop == Op_push_i || nop == Op_var_update) {
						INSTRUCTION *to = compare_and_jump(r, ni);
						if (to != nullptr) {
							ni = to;
							NEXT_OP;
						}
					} else if (nop == Op_field_spec && (k = field_index_of(r)) >= 0) {
						// `$v`: the field goes on the stack, not v
						push_field(k);
						ni = ni->nexti;
						NEXT_OP;
					} else if (bare_number(r) && number_op_of(ni, r->number, &x)) {
						// `v + 1`, `int(v)`: the result goes on the stack, not v
						PUSH(make_number_node(x));
						ni = ni->nexti;
						NEXT_OP;
					}
				}
				PUSH(dupnode(r));
				NEXT_OP;
			}
			bool isparam = false;
			if (m->type == Node_param_list) {
				m = param_slot<Hooked>(m->param_index);
				isparam = true;
				if (m->type == Node_array_ref)
					m = m->target_array;
			}
			switch (m->type) {
			case Node_var:
				if (do_lint() && m->value == Nnull_string)
					lintwarn(isparam ? "reference to uninitialized argument `%s'"
					                 : "reference to uninitialized variable `%s'", m->vname);
				if constexpr (!Hooked) {
					// `return p`: the value goes back without a stop on the stack
					if (ni->opcode == Op_K_return) {
						r = dupnode(m->value);
						if (INSTRUCTION *to = leave_call_fast()) {
							if (ni->source_line > 0)
								current_line = ni->source_line;
							*++stack_cursor = r;    // where the caller's frame was
							ni = to;
							NEXT_OP;
						}
						PUSH(r);
						break;
					}
				}
				PUSH(dupnode(m->value));
				break;
			case Node_var_new:
				if (do_lint())
					lintwarn(isparam ? "reference to uninitialized argument `%s'"
					                 : "reference to uninitialized variable `%s'", m->vname);
				if (pc->opcode == Op_push_arg_untyped) {
					PUSH(m);
				} else {
					m->type = Node_var;
					m->value = dupnode(Nnull_string);
					PUSH(dupnode(Nnull_string));
				}
				break;
			case Node_var_array:
				if (pc->opcode == Op_push)
					pop_scalar_fatal(m);
				PUSH(m);
				break;
			default:
				internal_error(__LINE__);
			}
			NEXT_OP;
		}

		CASE(Op_push_param):
			m = pc->memory();
			if (m->type == Node_param_list)
				m = param_slot<Hooked>(m->param_index);
			if (m->type == Node_var)
				PUSH(dupnode(m->value));
			else
				PUSH(m);
			NEXT_OP;

		CASE(Op_push_array):
			PUSH(pc->memory());
			NEXT_OP;

		CASE(Op_push_lhs):
			m = pc->memory();
			if (m->type != Node_var || m->value == Nnull_string)
				m = variable_lvalue(m, pc->do_reference() != 0);
			if constexpr (!Hooked) {
				// A statement `v++` (or `--`): done here, with neither the
				// lvalue nor the result on the stack.
				OPCODE op = ni->opcode;
				if (op >= Op_preincrement && op <= Op_postdecrement && ni->nexti->opcode == Op_pop) {
					bump_slot(&m->value, increment_of(op));
					ni = ni->nexti->nexti;
					NEXT_OP;
				}
				// And `v += e` (or `-=`), the value of e on the top.
				if ((op == Op_assign_plus || op == Op_assign_minus) && ni->nexti->opcode == Op_pop) {
					(void) add_to_slot(&m->value, TOP(), op == Op_assign_minus);
					DECR_SP(1);
					ni = ni->nexti->nexti;
					NEXT_OP;
				}
			}
			PUSH_ADDRESS(&m->value);
			NEXT_OP;

		CASE(Op_push_re):
			m = pc->memory();
			if (m->type == Node_dynregex) {
				set_dynregex_text(m);
			} else if (m->type == Node_val) {
				vorn_assert((m->flags & REGEX) != 0);
				m = dupnode(m);
			}
			PUSH(m);
			NEXT_OP;

		// ---------------------------------------------------- arithmetic

		CASE(Op_plus_i):
			x2 = force_number(pc->memory())->number;
			goto plus;
		CASE(Op_plus):
			t2 = POP_SCALAR();
			x2 = force_number(t2)->number;
			release_value_fast(t2);
		plus:
			t1 = TOP_SCALAR();
			replace_top_number(t1, force_number(t1)->number + x2);
			if constexpr (!Hooked) {
				// `return a + b`
				if (ni->opcode == Op_K_return) {
					pc = ni;
					if (pc->source_line > 0)
						current_line = pc->source_line;
					ni = pc->nexti;
					goto L_Op_K_return;
				}
			}
			NEXT_OP;

		CASE(Op_minus_i):
			x2 = force_number(pc->memory())->number;
			goto minus;
		CASE(Op_minus):
			t2 = POP_SCALAR();
			x2 = force_number(t2)->number;
			release_value_fast(t2);
		minus:
			t1 = TOP_SCALAR();
			replace_top_number(t1, force_number(t1)->number - x2);
			NEXT_OP;

		CASE(Op_times_i):
			x2 = force_number(pc->memory())->number;
			goto times;
		CASE(Op_times):
			t2 = POP_SCALAR();
			x2 = force_number(t2)->number;
			release_value_fast(t2);
		times:
			t1 = TOP_SCALAR();
			replace_top_number(t1, force_number(t1)->number * x2);
			NEXT_OP;

		CASE(Op_exp_i):
			x2 = force_number(pc->memory())->number;
			goto exponent;
		CASE(Op_exp):
			t2 = POP_SCALAR();
			x2 = force_number(t2)->number;
			release_value_fast(t2);
		exponent:
			t1 = TOP_SCALAR();
			replace_top_number(t1, calc_power(force_number(t1)->number, x2));
			NEXT_OP;

		CASE(Op_quotient_i):
			x2 = force_number(pc->memory())->number;
			goto quotient;
		CASE(Op_quotient):
			t2 = POP_SCALAR();
			x2 = force_number(t2)->number;
			release_value_fast(t2);
		quotient:
			if (x2 == 0)
				fatal("division by zero attempted");
			t1 = TOP_SCALAR();
			replace_top_number(t1, force_number(t1)->number / x2);
			NEXT_OP;

		CASE(Op_mod_i):
			x2 = force_number(pc->memory())->number;
			goto mod;
		CASE(Op_mod):
			t2 = POP_SCALAR();
			x2 = force_number(t2)->number;
			release_value_fast(t2);
		mod:
			if (x2 == 0)
				fatal("division by zero attempted in `%%'");
			t1 = TOP_SCALAR();
			replace_top_number(t1, libm.fmod(force_number(t1)->number, x2));
			NEXT_OP;

		CASE(Op_unary_minus):
			t1 = TOP_SCALAR();
			replace_top_number(t1, -force_number(t1)->number);
			NEXT_OP;

		CASE(Op_unary_plus):
			t1 = TOP_SCALAR();
			x = force_number(t1)->number;
			REPLACE(make_number_node(x));
			DEREF(t1);
			NEXT_OP;

		CASE(Op_concat):
			if constexpr (!Hooked) {
				// `s = s x y`: the pieces are appended to s one by one
				// instead of being joined first.
				if (ni->opcode == Op_assign_concat && (pc->concat_flag() & CSUBSEP) == 0) {
					long n = static_cast<long>(pc->expr_count());
					for (long i = 0; i < n; i++)
						if (PEEK(i)->type == Node_var_array)
							pop_scalar_fatal(PEEK(i));
					lhs = var_slot(ni->memory());
					for (long i = n - 1; i >= 0; i--) {
						t2 = force_string(PEEK(i));
						append_to_slot(lhs, t2);
						DEREF(t2);
					}
					DECR_SP(n);
					ni = ni->nexti;
					NEXT_OP;
				}
			}
			r = concat_exp(static_cast<int>(pc->expr_count()), (pc->concat_flag() & CSUBSEP) != 0);
			PUSH(r);
			NEXT_OP;

		CASE(Op_preincrement):
		CASE(Op_predecrement):
		CASE(Op_postincrement):
		CASE(Op_postdecrement): {
			bool post = pc->opcode == Op_postincrement || pc->opcode == Op_postdecrement;
			x2 = increment_of(pc->opcode);
			lhs = TOP_ADDRESS();
			// A statement `i++` throws its value away: the plain loop skips
			// making it and the pop after it.
			if constexpr (!Hooked) {
				if (ni->opcode == Op_pop) {
					bump_slot(lhs, x2);
					DECR_SP(1);
					ni = ni->nexti;
					NEXT_OP;
				}
			}
			r = post ? make_number_node(force_number(*lhs)->number) : nullptr;
			bump_slot(lhs, x2);
			if (!post) {
				r = *lhs;
				r->valref++;
			}
			REPLACE(r);
			NEXT_OP;
		}

		// ---------------------------------------------------- comparisons

		CASE(Op_equal):
			COMPARISON_RESULT(compare_top(0) == 0);
			NEXT_OP;
		CASE(Op_notequal):
			COMPARISON_RESULT(compare_top(0) != 0);
			NEXT_OP;
		CASE(Op_less):
			COMPARISON_RESULT(compare_top(1) < 0);
			NEXT_OP;
		CASE(Op_greater):
			COMPARISON_RESULT(compare_top(1) > 0);
			NEXT_OP;
		CASE(Op_leq):
			COMPARISON_RESULT(compare_top(1) <= 0);
			NEXT_OP;
		CASE(Op_geq):
			COMPARISON_RESULT(compare_top(1) >= 0);
			NEXT_OP;

		CASE(Op_not):
			t1 = TOP_SCALAR();
			REPLACE(push_bool(!truth_of(t1)));
			DEREF(t1);
			NEXT_OP;

		CASE(Op_and):
		CASE(Op_or): {
			t1 = POP_SCALAR();
			bool tr = truth_of(t1);
			DEREF(t1);
			if (tr == (pc->opcode == Op_or)) {
				PUSH(push_bool(tr));
				ni = pc->target_jmp();
			}
			NEXT_OP;
		}

		CASE(Op_and_final):
		CASE(Op_or_final):
			t1 = TOP_SCALAR();
			REPLACE(push_bool(truth_of(t1)));
			DEREF(t1);
			NEXT_OP;

		// ---------------------------------------------------- matching

		CASE(Op_match):
		CASE(Op_nomatch): {
			m = pc->memory();
			if (m->type == Node_dynregex)
				set_dynregex_text(m);
			t1 = force_string(TOP_SCALAR());
			bool found = search_text(regex_node(m), t1);
			REPLACE(push_bool(found == (pc->opcode == Op_match)));
			DEREF(t1);
			NEXT_OP;
		}

		CASE(Op_match_rec):
			t1 = *field_reference(0, nullptr);
			PUSH(push_bool(search_text(regex_node(pc->memory()), force_string(t1))));
			NEXT_OP;

		// ---------------------------------------------------- arrays

		CASE(Op_subscript):
			t2 = pop_subscript(pc->sub_count());
			t1 = POP_ARRAY();
			if (do_lint() && in_array(t1, t2) == nullptr)
				lint_element(t1, t2, true);
			if (t1 == FUNCTAB) {
				if (do_lint() && !warned_functab) {
					warned_functab = true;
					lintwarn("FUNCTAB is a vorn extension");
				}
				PUSH(t2);
				NEXT_OP;
			}
			if (t1 == SYMTAB) {
				if (do_lint() && !warned_symtab) {
					warned_symtab = true;
					lintwarn("SYMTAB is a vorn extension");
				}
				refresh_builtin_vars();
				t2 = plain_table_name(t2);
			}
			lhs = assoc_lookup(t1, t2);
			r = *lhs;
			if (r == nullptr)
				*lhs = r = dupnode(Nnull_string);
			DEREF(t2);
			if (t1 == SYMTAB) [[unlikely]] {
				// a name seen but never used yet reads as the empty value
				if (r->type == Node_var)
					r = r->value;
				else if (r->type == Node_var_new)
					r = Nnull_string;
			}
			if (r->type == Node_val)
				r = dupnode(r);
			PUSH(r);
			NEXT_OP;

		CASE(Op_sub_array):
			t2 = pop_subscript(pc->sub_count());
			t1 = POP_ARRAY();
			if (t1 == SYMTAB) [[unlikely]]
				t2 = plain_table_name(t2);
			r = in_array(t1, t2);
			if (r != nullptr) {
				if (r->type != Node_var_array)
					scalar_as_array_fatal(t1, t2);
				DEREF(t2);
			} else {
				r = new_array_node();
				r->parent = t1;
				NODE *s = force_string(t2);
				r->vname = estrdup(s->stptr, s->stlen);
				lhs = assoc_lookup(t1, t2);
				unref(*lhs);
				*lhs = r;
				assoc_store(t1, t2);
				DEREF(t2);
			}
			PUSH(r);
			NEXT_OP;

		CASE(Op_in_array):
			t1 = POP_ARRAY();
			t2 = pop_subscript(pc->expr_count());
			r = in_array(t1, t2);
			DEREF(t2);
			PUSH(push_bool(r != nullptr));
			NEXT_OP;

		CASE(Op_subscript_lhs):
			t2 = pop_subscript(pc->sub_count());
			t1 = POP_ARRAY();
			if (do_lint() && in_array(t1, t2) == nullptr) {
				if (pc->do_reference() != 0)
					lint_element(t1, t2, false);
				if (force_string(t2)->stlen == 0)
					lintwarn("subscript of array `%s' is null string", array_vname(t1));
			}
			lhs = element_lvalue(t1, t2);
			if (t1->kind_table->store != nullptr) {
				vorn_assert(set_idx == nullptr);
				set_array = t1;
				set_idx = t2;
			} else {
				DEREF(t2);
				if constexpr (!Hooked) {
					// A statement `a[k]++` (or `--`) on a kind with no store
					// operation: done here, as for a variable.
					OPCODE op = ni->opcode;
					if (op >= Op_preincrement && op <= Op_postdecrement && set_symtab_var == nullptr
					    && ni->nexti->opcode == Op_subscript_assign && ni->nexti->nexti->opcode == Op_pop) {
						bump_slot(lhs, increment_of(op));
						ni = ni->nexti->nexti->nexti;
						NEXT_OP;
					}
				}
			}
			PUSH_ADDRESS(lhs);
			NEXT_OP;

		CASE(Op_subscript_assign):
			if (set_symtab_var != nullptr) [[unlikely]]
				run_symtab_hook(!nothing_assigned(pc));
			if (set_idx != nullptr) {
				if (!nothing_assigned(pc))
					assoc_store(set_array, set_idx);
				DEREF(set_idx);
				set_idx = nullptr;
				set_array = nullptr;
			}
			NEXT_OP;

		// ---------------------------------------------------- fields

		CASE(Op_field_spec):
			t1 = TOP_SCALAR();
			if (long k = field_index_of(t1); k >= 0) {
				r = *field_reference(k, nullptr);
				r->valref++;
				REPLACE(r);
				DEREF(t1);
				NEXT_OP;
			}
			// a read is a reference: lint names an unset field
			lhs = get_field_ref(t1, nullptr, true);
			r = *lhs;
			r->valref++;
			REPLACE(r);
			DEREF(t1);
			NEXT_OP;

		CASE(Op_field_spec_lhs): {
			var_hook_t assign = nullptr;
			t1 = TOP_SCALAR();
			lhs = get_field_ref(t1, &assign, pc->do_reference() != 0);
			pc->target_assign()->assign_var() = assign;
			DEREF(t1);
			DECR_SP(1);
			PUSH_ADDRESS(lhs);
			NEXT_OP;
		}

		// ---------------------------------------------------- assignments

		CASE(Op_assign):
			lhs = POP_ADDRESS();
			r = TOP_SCALAR();
			unref(*lhs);
			*lhs = dupnode(r);
			force_string(*lhs);
			NEXT_OP;

		CASE(Op_store_var):
			lhs = var_slot(pc->memory());
			t1 = *lhs;
			// A constant store pushed nothing: no value to look at.
			r = pc->initval() == nullptr ? TOP() : nullptr;
			// A plain number replacing the sole plain number of a variable:
			// the old node takes the new number and reuses its text buffer.
			if (r != nullptr && sole_plain_number(t1) && r->valref == 1
			    && r->flags == (MALLOC | NUMCUR | NUMBER) && r->type == Node_val) {
				DECR_SP(1);
				set_sole_number<Hooked>(pc->memory(), t1, r->number);
				push_free_node(r);  // its sole reference, and no text
				NEXT_OP;
			}
			unref(*lhs);
			if (pc->initval() != nullptr) {
				*lhs = dupnode(pc->initval());
			} else {
				*lhs = t1 = keep_value(POP_SCALAR());
				if (!text_can_wait<Hooked>(pc->memory(), t1))
					force_string(t1);
			}
			NEXT_OP;

		CASE(Op_store_sub):
			t1 = pc->memory();
			if (t1->type != Node_var_array)
				t1 = force_to_array(t1, true);
			t2 = pop_subscript(pc->expr_count());
			lhs = element_lvalue(t1, t2);
			unref(*lhs);
			*lhs = keep_value(POP_SCALAR());
			force_string(*lhs);
			assoc_store(t1, t2);
			DEREF(t2);
			if (set_symtab_var != nullptr) [[unlikely]]
				run_symtab_hook(true);
			NEXT_OP;

		CASE(Op_store_field): {
			var_hook_t assign = nullptr;
			t1 = TOP_SCALAR();
			lhs = get_field_ref(t1, &assign, false);
			DECR_SP(1);
			DEREF(t1);
			vorn_assert(assign != nullptr);
			assign();
			unref(*lhs);
			*lhs = keep_value(POP_SCALAR());
			force_string(*lhs);
			if (assign == reset_record)
				fix_field0_text();
			NEXT_OP;
		}

		CASE(Op_assign_concat):
			assign_concat(var_slot(pc->memory()));
			NEXT_OP;

		CASE(Op_assign_plus):
		CASE(Op_assign_minus):
			// compound_assign's steps for the two common ones, inline; as a
			// statement (a pop follows) the plain loop drops the result
			// instead of pushing it.
			lhs = TOP_ADDRESS();
			t1 = add_to_slot(lhs, PEEK(1), pc->opcode == Op_assign_minus);
			if constexpr (!Hooked) {
				if (ni->opcode == Op_pop) {
					DECR_SP(2);
					ni = ni->nexti;
					NEXT_OP;
				}
			}
			t1->valref++;
			DECR_SP(1);
			REPLACE(t1);
			NEXT_OP;

		CASE(Op_assign_times):
		CASE(Op_assign_quotient):
		CASE(Op_assign_mod):
		CASE(Op_assign_exp):
			compound_assign(pc->opcode);
			NEXT_OP;

		CASE(Op_var_update):
			pc->update_var()();
			NEXT_OP;

		CASE(Op_var_assign):
		CASE(Op_field_assign):
			if (!nothing_assigned(pc))
				pc->assign_var()();
			NEXT_OP;

		// ---------------------------------------------------- control flow

		CASE(Op_jmp):
		CASE(Op_K_break):
		CASE(Op_K_continue):
			vorn_assert(pc->target_jmp() != nullptr);
			BUDGET_TICK();
			ni = pc->target_jmp();
			NEXT_OP;

		CASE(Op_jmp_false):
		CASE(Op_jmp_true): {
			t1 = POP_SCALAR();
			bool tr = truth_of(t1);
			release_value_fast(t1);
			if (tr == (pc->opcode == Op_jmp_true)) {
				BUDGET_TICK();
				ni = pc->target_jmp();
			}
			NEXT_OP;
		}

		CASE(Op_K_default):
		CASE(Op_no_op):
		CASE(Op_comment):
		CASE(Op_K_do):
		CASE(Op_K_for):
		CASE(Op_K_arrayfor):
		CASE(Op_K_while):
		CASE(Op_K_switch):
		CASE(Op_K_if):
		CASE(Op_K_else):
		CASE(Op_cond_exp):
		CASE(Op_parens):
			NEXT_OP;

		CASE(Op_pop):
			r = POP_SCALAR();
			release_value_fast(r);
			NEXT_OP;

		CASE(Op_K_return_from_eval):
			internal_error(__LINE__);

		CASE(Op_lint):
			if (do_lint()) {
				switch (pc->lint_type()) {
				case 1:
					lintwarn("assignment used in conditional context");
					break;
				case 2:
					lintwarn("statement has no effect");
					break;
				default:
					internal_error(__LINE__);
				}
			}
			NEXT_OP;

		CASE(Op_exec_count):
			if (do_profile())
				pc->exec_count()++;
			NEXT_OP;

		CASE(Op_line_range):
			if (pc->triggered() != 0)
				ni = pc->target_jmp();
			NEXT_OP;

		CASE(Op_cond_pair): {
			INSTRUCTION *ip = pc->line_range();
			t1 = TOP_SCALAR();
			bool tr = truth_of(t1);
			DEREF(t1);
			if (ip->triggered() == 0 && tr) {
				DECR_SP(1);
				ip->triggered() = 1;
				ni = ip->target_jmp();
				NEXT_OP;
			}
			bool result = ip->triggered() != 0 || tr;
			ip->triggered() ^= static_cast<long>(tr);
			REPLACE(push_bool(result));
			ni = pc->target_jmp();
			NEXT_OP;
		}

		CASE(Op_K_case): {
			bool found;
			if (pc->match_exp() != 0) {
				m = POP();
				t2 = force_string(TOP_SCALAR());
				found = search_text(regex_node(m), t2);
				if (m->type == Node_val)
					DEREF(m);
			} else {
				t1 = POP_SCALAR();
				t2 = TOP_SCALAR();
				found = compare_nodes(t2, t1, true) == 0;
				DEREF(t1);
			}
			if (found) {
				t2 = POP();
				DEREF(t2);
				ni = pc->target_jmp();
			}
			NEXT_OP;
		}

		CASE(Op_arrayfor_init): {
			t1 = POP();
			if (do_lint() && t1->type == Node_var_new && !warned_untyped_for) {
				warned_untyped_for = true;
				lintwarn("behavior of `for' loop on untyped variable is not defined by POSIX");
			}
			NODE *array = t1->type == Node_var_array ? t1 : force_to_array(t1, true);
			r = get_zeroed_node();
			r->type = Node_arrayfor;
			r->cur_idx = -1;
			r->for_array = array;
			if (array->table_size == 0) {
				r->for_list = nullptr;
				r->for_list_size = 0;
				PUSH(r);
				ni = pc->target_jmp();
				NEXT_OP;
			}
			// Pinned, the array and the buckets listed outlive deletions
			// in the body. A user comparison may change the array while it
			// sorts: the list says how many it holds.
			pin_array(array);
			size_t n = array->table_size;
			const char *order = for_in_order();
			if ((array->kind_table == &str_array_func || array->kind_table == &env_array_func)
			    && strcmp(order, "@unsorted") == 0) {
				r->for_list = reinterpret_cast<NODE **>(str_bucket_list(array, &n));
				r->flags |= FOR_BUCKETS;
			} else
				r->for_list = assoc_list(array, order, SORT_FOR_IN, &n);
			r->for_list_size = n;
			if (r->for_list == nullptr)
				unpin_array(array);
			PUSH(r);
			NEXT_OP;
		}

		CASE(Op_arrayfor_incr):
			r = TOP();
			if (++r->cur_idx == static_cast<long>(r->for_list_size)) {
				NODE *array = r->for_array;
				if (do_lint() && array->table_size != r->for_list_size)
					lintwarn("for loop: array `%s' changed size from %ld to %ld during loop execution",
					         array_vname(array), static_cast<long>(r->for_list_size),
					         static_cast<long>(array->table_size));
				ni = pc->target_jmp();
				NEXT_OP;
			}
			if ((r->flags & FOR_BUCKETS) != 0)
				t1 = str_bucket_index(reinterpret_cast<BUCKET *>(r->for_list[r->cur_idx]));
			else
				t1 = dupnode(r->for_list[r->cur_idx]);
			lhs = var_slot(pc->array_var());
			unref(*lhs);
			*lhs = t1;
			NEXT_OP;

		CASE(Op_arrayfor_final):
			r = POP();
			vorn_assert(r->type == Node_arrayfor);
			free_arrayfor(r);
			NEXT_OP;

		CASE(Op_K_delete):
			t1 = POP_ARRAY();
			// the parser refuses the plain names; a parameter still brings them
			if (t1 == SYMTAB || t1 == FUNCTAB) [[unlikely]]
				fatal("`delete' is not allowed with %s", t1->vname);
			// do_delete takes the subscripts off the stack itself.
			do_delete(t1, static_cast<int>(pc->expr_count()));
			NEXT_OP;

		CASE(Op_K_delete_loop):
			t1 = POP_ARRAY();
			if (t1 == SYMTAB || t1 == FUNCTAB) [[unlikely]]
				fatal("`delete' is not allowed with %s", t1->vname);
			lhs = POP_ADDRESS();
			do_delete_loop(t1, lhs);
			NEXT_OP;

		// ---------------------------------------------------- output and built-ins

		CASE(Op_K_print):
			do_print(static_cast<int>(pc->expr_count()), static_cast<int>(pc->redir_type()));
			NEXT_OP;
		CASE(Op_K_print_rec):
			do_print_rec(static_cast<int>(pc->expr_count()), static_cast<int>(pc->redir_type()));
			NEXT_OP;
		CASE(Op_K_printf):
			do_printf(static_cast<int>(pc->expr_count()), static_cast<int>(pc->redir_type()));
			NEXT_OP;

		CASE(Op_builtin): {
			builtin_func_t fn = pc->builtin();
			// int(), sqrt() and length() of a plain value, without lint
			// (nothing to say) and away from sqrt's warning: done on the
			// top item.
			if (!Hooked && (fn == do_int || fn == do_sqrt || fn == do_length) && !do_lint()) {
				t1 = TOP();
				if (fn == do_length && t1->type == Node_val) {
					x = static_cast<AWKNUM>(force_string(t1)->stlen);
					replace_top_number(t1, x);
					NEXT_OP;
				}
				if (t1->type == Node_val && bare_number(t1) && number_op_of(pc, t1->number, &x)) {
					replace_top_number(t1, x);
					NEXT_OP;
				}
			}
			r = fn(static_cast<int>(pc->expr_count()));
			PUSH(r);
			NEXT_OP;
		}

		CASE(Op_sub_builtin):
			r = do_sub(static_cast<int>(pc->expr_count()), static_cast<unsigned>(pc->sub_flags()));
			PUSH(r);
			NEXT_OP;

		CASE(Op_K_getline_redir):
			r = do_getline_redir(static_cast<int>(pc->into_var()), static_cast<int>(pc->redir_type()));
			PUSH(r);
			NEXT_OP;

		// ---------------------------------------------------- the record loop

		CASE(Op_newfile): {
			int ret = nextfile(&current_input, false);
			if (ret < 0) {
				ni = pc->target_jmp();
			} else if (ret == 0) {
				ni = pc->target_get_record();
			} else {
				push_exec_state(pc, current_rule, current_source, stack_items());
				if (current_input == nullptr)
					ni = pc->target_endfile();
			}
			NEXT_OP;
		}

		CASE(Op_after_beginfile): {
			after_beginfile(&current_input);
			INSTRUCTION *cont = check_continuation(pop_exec_state(&current_rule, &current_source, nullptr));
			if (cont->opcode == Op_K_getline || current_input == nullptr)
				ni = cont;
			NEXT_OP;
		}

		CASE(Op_get_record): {
			if (current_input == nullptr) {
				ni = pc->target_newfile()->target_jmp();
				NEXT_OP;
			}
			int errcode = 0;
			if (!read_next_record(current_input, &errcode)) {
				if (errcode > 0) {
					set_ERRNO_from_errno(errcode);
					if (do_traditional() || pc->has_endfile() == 0)
						fatal("error reading input file `%s': %s",
						      input_buffer_name(current_input), strerror(errcode));
				}
				ni = pc->target_newfile();
			}
			NEXT_OP;
		}

		CASE(Op_after_endfile):
			ni = check_continuation(pop_exec_state(&current_rule, &current_source, nullptr));
			NEXT_OP;

		CASE(Op_K_next):
			if (current_rule != RULE_MAIN)
				fatal("`next' cannot be called from a `%s' rule", rule_kind_names[current_rule]);
			(void) unwind_stack(0);
			ni = pc->target_jmp();
			NEXT_OP;

		CASE(Op_K_nextfile): {
			if (current_rule != RULE_MAIN && current_rule != RULE_BEGINFILE)
				fatal("`nextfile' cannot be called from a `%s' rule", rule_kind_names[current_rule]);
			int ret = nextfile(&current_input, true);
			if (current_rule == RULE_BEGINFILE) {
				long size = 0;
				INSTRUCTION *cont = pop_exec_state(&current_rule, &current_source, &size);
				vorn_assert(cont->opcode == Op_K_getline || cont->opcode == Op_newfile);
				(void) unwind_stack(size);
				if (ret == 0) {
					ni = cont;
				} else {
					push_exec_state(cont, current_rule, current_source, size);
					ni = pc->target_endfile();
				}
			} else {
				(void) unwind_stack(0);
				push_exec_state(pc->target_newfile(), current_rule, current_source, 0);
				ni = pc->target_endfile();
			}
			NEXT_OP;
		}

		CASE(Op_K_getline): {
			if (current_rule == RULE_NONE || current_rule == RULE_BEGINFILE || current_rule == RULE_ENDFILE)
				fatal("non-redirected `getline' invalid inside `%s' rule", rule_kind_names[current_rule]);
			// The BEGINFILE and ENDFILE rules that run when a getline into a
			// variable reaches another file may free the element or field
			// it found: its address is dropped and found again afterwards.
			// (Those rules cannot hold a plain getline themselves.)
			static INSTRUCTION *lhs_dropped_at;
			r = nullptr;
			do {
				int ret = nextfile(&current_input, false);
				if (ret > 0) {
					if (pc->into_var() && lhs_dropped_at != pc) {
						(void) POP_ADDRESS();
						lhs_dropped_at = pc;
						// finding the element again registers it again
						if (set_idx != nullptr) {
							DEREF(set_idx);
							set_idx = nullptr;
							set_array = nullptr;
						}
						set_symtab_var = nullptr;
					}
					push_exec_state(pc, current_rule, current_source, stack_items());
					ni = current_input == nullptr ? pc->target_endfile_k() : pc->target_beginfile();
					break;
				}
				if (lhs_dropped_at == pc) {
					lhs_dropped_at = nullptr;
					if (current_input == nullptr) {
						r = make_number(0);	// no input left: nothing to assign
						break;
					}
					ni = pc->getline_lhs();
					break;
				}
				r = getline_main_input(static_cast<int>(pc->into_var()), current_input);
			} while (r == nullptr);
			if (r != nullptr)
				PUSH(r);
			NEXT_OP;
		}

		CASE(Op_K_exit):
			if (current_rule == RULE_NONE)
				fatal("`exit' cannot be called in the current context");
			exit_requested = true;
			t1 = POP_SCALAR();
			if (t1 != Nnull_string)
				exit_value = static_cast<int>(value_to_long(t1));
			DEREF(t1);
			if (current_rule == RULE_BEGINFILE || current_rule == RULE_ENDFILE)
				(void) pop_exec_state(&current_rule, &current_source, nullptr);
			(void) unwind_stack(0);
			ni = current_rule == RULE_END ? pc->target_atexit() : pc->target_end();
			NEXT_OP;

		// ---------------------------------------------------- calls

		CASE(Op_func_call):
			m = pc->func_body();
			if (m == nullptr) {
				m = lookup_name(pc->func_name());
				if (m == nullptr || (m->type != Node_func && m->type != Node_ext_func))
					fatal("function `%s' not defined", pc->func_name());
				pc->func_body() = m;
			}
			if (m->type == Node_ext_func)
				fatal("function `%s' not defined", pc->func_name());
			if constexpr (!Hooked) {
				if (pc->fused != FUSED_NONE)
					goto number_call;
			}
		call_as_instructions:
			if constexpr (!Hooked) {
				ni = enter_call_fast<true>(pc);
				if (ni == nullptr)
					ni = setup_frame(pc);
			} else {
				ni = setup_frame(pc);
			}
		entered_function:
			if constexpr (!Hooked) {
				// the function's Op_func, done here
				current_source = ni->source_file();
				if (ni->source_line > 0)
					current_line = ni->source_line;
				ni = ni->nexti;
			}
			NEXT_OP;

		CASE(Op_indirect_func_call):
			ni = indirect_call(pc);
			NEXT_OP;

		CASE(Op_K_return):
			m = POP_SCALAR();
			if constexpr (!Hooked) {
				if ((ni = leave_call_fast()) != nullptr) {
					*++stack_cursor = m;    // where the caller's frame was
					NEXT_OP;
				}
			}
			ni = unwind_stack(current_frame->stack_mark);
			PUSH(m);
			NEXT_OP;

		CASE(Op_ext_builtin):
			internal_error(__LINE__);

		CASE(Op_illegal):
		CASE(Op_K_namespace):
		CASE(Op_breakpoint):
		CASE(Op_token):
		CASE(Op_symbol):
		CASE(Op_list):
		CASE(Op_K_function):
			fatal("Sorry, don't know how to interpret `%s'", opcode_name(pc->opcode));

		default:
		L_unknown_opcode: __attribute__((unused));
			fatal("unknown opcode %d", static_cast<int>(pc->opcode));
		}

		if constexpr (Hooked) {
			if (post_execute != nullptr)
				post_execute(pc);
		}
		pc = ni;
	}

	// ---------------------------------------------------- fused runs
	// Reached from the plain loop's Op_push and Op_push_i only (the hooked
	// loop runs every instruction itself).

start_fused_run: __attribute__((unused));
	{
		// The run's stack: its top in fx, the items below it from st[1] on
		// (the first push parks the empty fx in st[0]), sp past the last
		// item. A switch, not the
		// loop's computed jumps, keeps all this in registers: nothing here
		// lives across a dispatch.
		double st[FUSED_DEPTH];
		double *sp = st;
		double fx = 0, fb;
		fused_run *frun = fused_runs[pc->fused];
		const fused_op *o = fused_ops(frun);
		NODE *fm, *fv;
		for (;; o++) {
			switch (o->code) {
#define LOAD(code, from, check) \
			case FX_##code: \
				fm = from; \
				if (fm->type != Node_var || !check(fv = fm->value)) \
					goto fused_miss; \
				*sp++ = fx; \
				fx = fv->number; \
				continue;
// The right operand of a binary operation's four forms, then the operation.
// A pair form pushes its left operand, then goes on as the plain form.
#define PAIR_LEFT(code, from, check, then) \
			case FX_##code: \
				fm = from; \
				if (fm->type != Node_var || !check(fv = fm->value)) \
					goto fused_miss; \
				*sp++ = fx; \
				fx = fv->number; \
				goto then;
#define BINARY(op, check, ...) \
			PAIR_LEFT(op##_VK, o->left_var, check, op##_K) \
			PAIR_LEFT(op##_VV, o->left_var, check, op##_V) \
			PAIR_LEFT(op##_VP, o->left_var, check, op##_P) \
			PAIR_LEFT(op##_PK, plain_frame_slot(current_frame, o->left_index), check, op##_K) \
			PAIR_LEFT(op##_PV, plain_frame_slot(current_frame, o->left_index), check, op##_V) \
			PAIR_LEFT(op##_PP, plain_frame_slot(current_frame, o->left_index), check, op##_P) \
			case FX_##op: \
				fb = fx; \
				fx = *--sp; \
				goto do_##op; \
			case FX_##op##_K: \
			op##_K: \
				fb = o->k; \
				goto do_##op; \
			case FX_##op##_V: \
			op##_V: \
				fm = o->var; \
				if (fm->type != Node_var || !check(fv = fm->value)) \
					goto fused_miss; \
				fb = fv->number; \
				goto do_##op; \
			case FX_##op##_P: \
			op##_P: \
				fm = plain_frame_slot(current_frame, o->index); \
				if (fm->type != Node_var || !check(fv = fm->value)) \
					goto fused_miss; \
				fb = fv->number; \
			do_##op: \
				__VA_ARGS__; \
				continue;

			LOAD(VAR, o->var, run_reads)
			LOAD(VAR_NUM, o->var, run_compares)
			LOAD(VAR_PURE, o->var, run_copies)
			LOAD(PARAM, plain_frame_slot(current_frame, o->index), run_reads)
			LOAD(PARAM_NUM, plain_frame_slot(current_frame, o->index), run_compares)
			LOAD(PARAM_PURE, plain_frame_slot(current_frame, o->index), run_copies)
			case FX_CONST:
				*sp++ = fx;
				fx = o->k;
				continue;
			case FX_NEG:
				fx = -fx;
				continue;
			case FX_INT:
				fx = double_to_integer(fx);
				continue;
			case FX_SQRT:
				if (!(fx >= 0))
					goto fused_miss;    // sqrt's warning
				fx = math_sqrt(fx);
				continue;
			BINARY(ADD, run_reads, fx += fb)
			BINARY(SUB, run_reads, fx -= fb)
			BINARY(MUL, run_reads, fx *= fb)
			// a zero divisor: the instruction's own fatal error
			BINARY(DIV, run_reads, if (fb == 0) goto fused_miss; fx /= fb)
			BINARY(MOD, run_reads, if (fb == 0) goto fused_miss; fx = libm.fmod(fx, fb))
			BINARY(POW, run_reads, fx = calc_power(fx, fb))
			BINARY(EQ, run_compares, fx = compare_double_values(fx, fb) == 0)
			BINARY(NE, run_compares, fx = compare_double_values(fx, fb) != 0)
			BINARY(LT, run_compares, fx = compare_double_values(fx, fb) < 0)
			BINARY(GT, run_compares, fx = compare_double_values(fx, fb) > 0)
			BINARY(LE, run_compares, fx = compare_double_values(fx, fb) <= 0)
			BINARY(GE, run_compares, fx = compare_double_values(fx, fb) >= 0)
#undef LOAD
#undef PAIR_LEFT
#undef BINARY

			// The ends. A NaN is true.
			case FX_PUSH:
				if (frun->line > 0)
					current_line = frun->line;
				PUSH(make_number_node(fx));
				ni = frun->at;
				goto fused_done;
			case FX_CALL: {
				pc = frun->at;
				int line = pc->source_line > 0 ? pc->source_line : frun->line;
				if (line > 0)
					current_line = line;
				if (pc->fused != FUSED_NONE && pc->func_body() != nullptr) {
					last_arg = fx;
					goto fused_number_call;
				}
				t1 = make_number_node(fx);
				// the number goes straight into its slot
				if ((m = pc->func_body()) != nullptr && m->type == Node_func
				    && (ni = enter_call_fast<true>(pc, t1)) != nullptr)
					goto entered_function;
				PUSH(t1);
				ni = pc->nexti;
				goto L_Op_func_call;
			}
			case FX_PUSH_BOOL:
				if (frun->line > 0)
					current_line = frun->line;
				PUSH(push_bool(fx != 0));
				ni = frun->at;
				goto fused_done;
			case FX_STORE:
				if (frun->line > 0)
					current_line = frun->line;
				store_run_number(frun->at->memory(), fx);
				ni = frun->at->nexti;
				goto fused_done;
			case FX_JUMP:
				if (frun->line > 0)
					current_line = frun->line;
				BUDGET_TICK();
				ni = fx != 0 ? frun->at : frun->if_false;
				goto fused_done;
			case FX_AND_OR:
				if (frun->line > 0)
					current_line = frun->line;
				ni = frun->at;
				if ((fx != 0) == (ni->opcode == Op_or)) {
					PUSH(push_bool(fx != 0));
					ni = ni->target_jmp();
				} else {
					ni = ni->nexti;
				}
				goto fused_done;
			default:
				__builtin_unreachable();
			}
		}
	}

fused_done:
	pc = ni;
	DISPATCH();

	// a number function's call from the loop
number_call: __attribute__((unused));
	if (!call_on_numbers(pc, false, 0))
		goto call_as_instructions;
	pc = pc->nexti;
	DISPATCH();

	// a number function's call, its last argument made by the run (out here, so that
	// the run's registers stay as they are)
fused_number_call:
	if (call_on_numbers(pc, true, last_arg)) {
		ni = pc->nexti;
		goto fused_done;
	}
	t1 = make_number_node(last_arg);
	if ((m = pc->func_body())->type == Node_func && (ni = enter_call_fast<true>(pc, t1)) != nullptr)
		goto entered_function;
	PUSH(t1);
	ni = pc->nexti;
	goto L_Op_func_call;

fused_miss:
	if (++fused_runs[pc->fused]->misses >= FUSED_MAX_MISSES)
		pc->fused = FUSED_NONE;
	if (pc->opcode == Op_push_i)
		goto push_i_one_by_one;
	goto push_one_by_one;
}

int r_interpret(INSTRUCTION *code)
{
	grow_args_array(max_args);
	return interpret<false>(code);
}

int h_interpret(INSTRUCTION *code)
{
	grow_args_array(max_args);
	return interpret<true>(code);
}
