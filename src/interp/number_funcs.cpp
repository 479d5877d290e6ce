// number_funcs.cpp: finds the user functions that compute on numbers alone
// and runs them on doubles (see number_funcs.h). A function is looked at
// once, the first time the plain loop reaches a call of it; its
// instructions become a short code over a stack of doubles, with the same
// operations in the same order.

#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include <sys/resource.h>

#include "interp/number_funcs.h"
#include "interp/builtin.h"
#include "interp/eval.h"
#include "interp/fused.h"
#include "interp/interpret.h"
#include "values/mathlib.h"
#include "values/msg.h"
#include "values/node.h"
#include "values/symbol.h"

namespace {

// The forms of a binary operation, by where its operands come from: both
// from the stack; the right one a constant or a parameter, the left one on
// the stack; the left one a parameter and the right one a constant or a
// parameter, the value pushed.
#define NF_FORMS(X, n) X(n) X(n##_K) X(n##_A) X(n##_AK) X(n##_AA)
enum nf_form { FORM_S, FORM_K, FORM_A, FORM_AK, FORM_AA, FORM_COUNT };

// CMP pushes a comparison's Boolean and BR jumps on it; both keep in `flag`
// the outcomes (bit 0 less, bit 1 equal, bit 2 greater) that are true.
#define NF_CODES(X) \
	X(ARG) X(LOCAL) X(CONST) X(NEG) X(INT) X(SQRT) X(NOT) X(BOOL) X(POP) \
	NF_FORMS(X, ADD) NF_FORMS(X, SUB) NF_FORMS(X, MUL) NF_FORMS(X, DIV) \
	NF_FORMS(X, MOD) NF_FORMS(X, POW) NF_FORMS(X, CMP) NF_FORMS(X, BR) \
	X(STORE) X(STORE_K) X(BUMP) \
	X(SET_ADD) X(SET_SUB) X(SET_MUL) X(SET_DIV) X(SET_MOD) X(SET_POW) \
	X(JMP) X(JF) X(JT) X(AND) X(OR) X(CALL) X(RET) X(RET_A) X(BAIL)

// ARG pushes a parameter the call passed, LOCAL a local, which must have
// been set; STORE pops into a slot, STORE_K sets a constant; BUMP is `++`
// or `--` (k the step) and SET_* `v op= e`, e popped; AND and OR pop and,
// when that decides, push the Boolean and jump; BAIL means the
// instructions must run here.
#define NF_ENUM(c) NF_##c,
enum nf_code : uint8_t { NF_CODES(NF_ENUM) NF_COUNT };
#undef NF_ENUM

inline nf_code with_form(nf_code base, nf_form form)
{
	return static_cast<nf_code>(static_cast<int>(base) + static_cast<int>(form));
}

// The binary operation and form of a code, or false.
inline bool binary_form(nf_code c, nf_code *base, nf_form *form)
{
	if (c < NF_ADD || c > NF_BR_AA)
		return false;
	*base = static_cast<nf_code>(NF_ADD + (c - NF_ADD) / FORM_COUNT * FORM_COUNT);
	*form = static_cast<nf_form>((c - NF_ADD) % FORM_COUNT);
	return true;
}

// BUMP and SET_*: what goes on the stack after the update.
enum : uint8_t { GIVE_NONE, GIVE_NEW, GIVE_OLD };

struct number_func;

struct nf_op {
	nf_code code;
	uint8_t s1;         // the (left operand's) slot
	uint8_t s2;         // the right operand's slot; CALL: the argument count
	uint8_t flag;       // CMP, BR: the true outcomes; BUMP, SET_*: what is given
	int32_t arg;        // jumps: the target's index; RET: the line it leaves
	union {
		double k;
		number_func *callee;
	};
};

struct number_func {
	int nargs;
	uint32_t given;     // the slots set on entry
	std::vector<nf_op> code;
};

struct number_site {
	number_func *fn;
	uint32_t misses;
};

// After this many calls made as instructions a site is given up.
enum { MAX_SITE_MISSES = 64 };
// The deepest the double stack of one function goes.
enum { NUMBER_STACK = 16 };
// The deepest the calls go here (they nest on the machine's stack, a few
// hundred bytes each); a deeper recursion runs as instructions.
enum { MAX_NUMBER_DEPTH = 1000, DEPTH_STACK_BYTES = 1024 };
int depth_cap = MAX_NUMBER_DEPTH;

enum plan_state { PLANNING, PLANNED, REFUSED };
struct func_plan {
	plan_state state;
	std::unique_ptr<number_func> fn;    // PLANNED only
};

// Made at the first plan and kept for the run (nothing to build at start-up).
struct plan_tables {
	std::unordered_map<const NODE *, func_plan> plans;
	std::vector<number_site> sites;     // from FUSED_FIRST on
};
plan_tables *tables;

int number_line;    // the line the last return left current

// A constant that may be the value itself (pushed, stored, compared,
// given back): nothing but a number.
bool number_constant(const NODE *m)
{
	return m->type == Node_val && (m->flags & ~(MALLOC | STRCUR | NUMINT)) == (NUMCUR | NUMBER);
}

enum : uint8_t { LESS = 1, EQUAL = 2, GREATER = 4 };

// The code of a binary instruction (its true outcomes in *flag for a
// comparison), and whether it holds its right operand as a constant.
nf_code binary_code(OPCODE op, bool *with_constant, uint8_t *flag)
{
	static const uint8_t outcomes[] = {
		EQUAL, LESS | GREATER, LESS, GREATER, LESS | EQUAL, GREATER | EQUAL,
	};
	number_operator o = number_operator_of(op, with_constant);
	if (o == NUM_NONE)
		return NF_BAIL;
	if (o >= NUM_EQ) {
		*flag = outcomes[o - NUM_EQ];
		return NF_CMP;
	}
	return static_cast<nf_code>(NF_ADD + FORM_COUNT * static_cast<int>(o));
}
static_assert(NF_POW == NF_ADD + int(FORM_COUNT) * int(NUM_POW) && NF_CMP == NF_POW + int(FORM_COUNT), "the codes' order");

nf_code set_code(OPCODE op)
{
	switch (op) {
	case Op_assign_plus: return NF_SET_ADD;
	case Op_assign_minus: return NF_SET_SUB;
	case Op_assign_times: return NF_SET_MUL;
	case Op_assign_quotient: return NF_SET_DIV;
	case Op_assign_mod: return NF_SET_MOD;
	case Op_assign_exp: return NF_SET_POW;
	default: return NF_BAIL;
	}
}

bool is_no_op(OPCODE op)
{
	switch (op) {
	case Op_K_default: case Op_no_op: case Op_comment: case Op_K_do: case Op_K_for:
	case Op_K_while: case Op_K_if: case Op_K_else: case Op_cond_exp: case Op_parens:
		return true;
	default:
		return false;
	}
}

bool is_jump(OPCODE op)
{
	return op == Op_jmp || op == Op_K_break || op == Op_K_continue || op == Op_jmp_false
	       || op == Op_jmp_true || op == Op_and || op == Op_or;
}

bool jumps(nf_code c)
{
	return c == NF_JMP || c == NF_JF || c == NF_JT || c == NF_AND || c == NF_OR
	       || (c >= NF_BR && c <= NF_BR_AA);
}

number_func *plan_function(NODE *f, int nargs);

// The callee of an Op_func_call, as the loop resolves it; nullptr when it
// is no user function.
NODE *callee_of(INSTRUCTION *ip)
{
	NODE *m = ip->func_body();
	if (m == nullptr)
		m = lookup_name(ip->func_name());
	return m != nullptr && m->type == Node_func ? m : nullptr;
}

// Translates one function body. What the instructions can leave current
// as the line is followed along: a known line, 0 for the caller's, or
// unknown (after a call, or where paths with different lines meet); a
// return must know it.
class translation {
public:
	translation(NODE *f, number_func *fn) : f_(f), fn_(fn) {}
	bool run();

private:
	enum : int { LINE_UNKNOWN = -1, UNSEEN = -2 };
	struct place {
		int depth = UNSEEN;
		int line = UNSEEN;
		int index = -1;     // of its first op
		bool walked = false;
	};

	bool arrive(size_t at, int depth, int line);
	bool jump_to(INSTRUCTION *target, int depth, int line, int from_op);
	bool param_slot(INSTRUCTION *ip, uint8_t *slot);
	nf_op &emit(nf_code code);

	NODE *f_;
	number_func *fn_;
	std::vector<INSTRUCTION *> body_;
	std::unordered_map<const INSTRUCTION *, size_t> pos_;
	std::vector<place> places_;
	std::vector<std::pair<int, size_t>> patches_;   // jump op, target place
	std::vector<bool> target_;
};

nf_op &translation::emit(nf_code code)
{
	nf_op o;
	memset(&o, 0, sizeof o);
	o.code = code;
	fn_->code.push_back(o);
	return fn_->code.back();
}

// A parameter's push or store: its slot.
bool translation::param_slot(INSTRUCTION *ip, uint8_t *slot)
{
	NODE *m = ip->memory();
	if (m == nullptr || m->type != Node_param_list || m->param_index < 0 || m->param_index >= f_->param_cnt)
		return false;
	*slot = static_cast<uint8_t>(m->param_index);
	return true;
}

// The state a jump brings to `target`: the depths must agree; a place with
// no line of its own takes the line all its ways in agree on.
bool translation::jump_to(INSTRUCTION *target, int depth, int line, int from_op)
{
	auto it = pos_.find(target);
	if (it == pos_.end())
		return false;
	place &p = places_[it->second];
	if (p.depth != UNSEEN && p.depth != depth)
		return false;
	if (p.walked) {
		if (target->source_line <= 0 && p.line != line)
			return false;
	} else {
		p.line = p.line == UNSEEN || p.line == line ? line : LINE_UNKNOWN;
	}
	p.depth = depth;
	patches_.push_back({from_op, it->second});
	return true;
}

bool translation::arrive(size_t at, int depth, int line)
{
	place &p = places_[at];
	if (depth != UNSEEN) {
		if (p.depth != UNSEEN && p.depth != depth)
			return false;
		p.depth = depth;
		p.line = p.line == UNSEEN || p.line == line ? line : LINE_UNKNOWN;
	} else if (p.depth == UNSEEN) {
		// reached by no way yet: what follows a return or a jump
		p.depth = 0;
		p.line = LINE_UNKNOWN;
	}
	p.walked = true;
	return true;
}

bool translation::run()
{
	INSTRUCTION *head = f_->code, *last = head->lastrule_inst();
	if (last == nullptr)
		return false;
	for (INSTRUCTION *ip = head->nexti; ip != nullptr; ip = ip->nexti) {
		pos_[ip] = body_.size();
		body_.push_back(ip);
		if (ip == last)
			break;
	}
	places_.resize(body_.size());
	target_.assign(body_.size(), false);
	for (INSTRUCTION *ip : body_)
		if (is_jump(ip->opcode)) {
			auto it = pos_.find(ip->target_jmp());
			if (it == pos_.end())
				return false;
			target_[it->second] = true;
		}

	int depth = 0, max_depth = 0;
	int line = head->source_line > 0 ? head->source_line : 0;
	bool reached = true;
	for (size_t at = 0; at < body_.size(); at++) {
		INSTRUCTION *ip = body_[at];
		if (!arrive(at, reached ? depth : UNSEEN, line))
			return false;
		depth = places_[at].depth;
		line = places_[at].line;
		places_[at].index = static_cast<int>(fn_->code.size());
		reached = true;
		if (ip->source_line > 0)
			line = ip->source_line;

		OPCODE op = ip->opcode;
		bool with_constant;
		uint8_t flag = 0;
		nf_code base = binary_code(op, &with_constant, &flag);
		uint8_t slot;
		if (is_no_op(op)) {
			continue;
		} else if (op == Op_push || op == Op_push_arg || op == Op_push_arg_untyped || op == Op_push_param) {
			if (!param_slot(ip, &slot))
				return false;
			emit(slot < fn_->nargs ? NF_ARG : NF_LOCAL).s1 = slot;
			depth++;
		} else if (op == Op_push_i) {
			NODE *m = ip->memory();
			if (number_constant(m))
				emit(NF_CONST).k = m->number;
			else
				emit(NF_BAIL);
			depth++;
		} else if (base != NF_BAIL && with_constant) {
			if (depth < 1 || !usable_constant(ip->memory()))
				return false;
			// with the constant the instruction holds
			nf_op &o = emit(with_form(base, FORM_K));
			o.k = ip->memory()->number;
			o.flag = flag;
		} else if (base != NF_BAIL) {
			if (depth < 2)
				return false;
			emit(base).flag = flag;
			depth--;
		} else if (op == Op_unary_minus) {
			if (depth < 1)
				return false;
			emit(NF_NEG);
		} else if (op == Op_unary_plus) {
			if (depth < 1)
				return false;
		} else if (op == Op_builtin && ip->expr_count() == 1
		           && (ip->builtin() == do_int || ip->builtin() == do_sqrt)) {
			if (depth < 1)
				return false;
			emit(ip->builtin() == do_int ? NF_INT : NF_SQRT);
		} else if (op == Op_not || op == Op_and_final || op == Op_or_final) {
			if (depth < 1)
				return false;
			emit(op == Op_not ? NF_NOT : NF_BOOL);
		} else if (op == Op_pop) {
			if (depth < 1)
				return false;
			emit(NF_POP);
			depth--;
		} else if (op == Op_store_var) {
			if (!param_slot(ip, &slot))
				return false;
			NODE *k = ip->initval();
			if (k != nullptr) {
				if (!number_constant(k))
					return false;
				nf_op &o = emit(NF_STORE_K);
				o.s1 = slot;
				o.k = k->number;
			} else {
				if (depth < 1)
					return false;
				emit(NF_STORE).s1 = slot;
				depth--;
			}
		} else if (op == Op_push_lhs) {
			// `v++`, `v op= e`: the update, then its value or the pop after it
			if (!param_slot(ip, &slot) || at + 1 >= body_.size() || target_[at + 1])
				return false;
			INSTRUCTION *upd = body_[++at];
			places_[at] = places_[at - 1];
			if (upd->source_line > 0)
				line = upd->source_line;
			OPCODE uop = upd->opcode;
			nf_op o;
			memset(&o, 0, sizeof o);
			o.s1 = slot;
			if (uop >= Op_preincrement && uop <= Op_postdecrement) {
				o.code = NF_BUMP;
				o.k = uop == Op_preincrement || uop == Op_postincrement ? 1 : -1;
				o.flag = uop == Op_preincrement || uop == Op_predecrement ? GIVE_NEW : GIVE_OLD;
				depth++;
			} else if ((o.code = set_code(uop)) != NF_BAIL) {
				if (depth < 1)
					return false;
				o.flag = GIVE_NEW;
			} else {
				return false;
			}
			if (at + 1 < body_.size() && body_[at + 1]->opcode == Op_pop && !target_[at + 1]) {
				places_[at + 1] = places_[at];
				at++;
				if (body_[at]->source_line > 0)
					line = body_[at]->source_line;
				o.flag = GIVE_NONE;
				depth--;
			}
			fn_->code.push_back(o);
		} else if (op == Op_jmp || op == Op_K_break || op == Op_K_continue) {
			emit(NF_JMP);
			if (!jump_to(ip->target_jmp(), depth, line, static_cast<int>(fn_->code.size()) - 1))
				return false;
			reached = false;
		} else if (op == Op_jmp_false || op == Op_jmp_true) {
			if (depth < 1)
				return false;
			emit(op == Op_jmp_false ? NF_JF : NF_JT);
			depth--;
			if (!jump_to(ip->target_jmp(), depth, line, static_cast<int>(fn_->code.size()) - 1))
				return false;
		} else if (op == Op_and || op == Op_or) {
			if (depth < 1)
				return false;
			emit(op == Op_and ? NF_AND : NF_OR);
			if (!jump_to(ip->target_jmp(), depth, line, static_cast<int>(fn_->code.size()) - 1))
				return false;
			depth--;
		} else if (op == Op_func_call) {
			NODE *g = callee_of(ip);
			long n = ip->arg_count();
			if (g == nullptr || n > depth || n > g->param_cnt)
				return false;
			number_func *callee = g == f_ ? fn_ : plan_function(g, static_cast<int>(n));
			if (callee == nullptr || callee->nargs != n)
				return false;
			nf_op &o = emit(NF_CALL);
			o.callee = callee;
			o.s2 = static_cast<uint8_t>(n);
			depth -= static_cast<int>(n) - 1;
			line = LINE_UNKNOWN;    // the callee's
		} else if (op == Op_K_return) {
			if (depth != 1)
				return false;
			if (line == LINE_UNKNOWN)
				emit(NF_BAIL);      // the line it would leave is not known: run as instructions
			else
				emit(NF_RET).arg = line;
			depth = 0;
			reached = false;
		} else {
			return false;
		}
		if (depth > max_depth)
			max_depth = depth;
		if (max_depth > NUMBER_STACK)
			return false;
	}
	if (reached)
		return false;   // the body always ends in a return
	for (auto &[op, to] : patches_) {
		if (places_[to].index < 0)
			return false;
		fn_->code[op].arg = places_[to].index;
	}
	return true;
}

// Rewrites the code, `merge` answering for the ops from i on how many it
// makes one (0: none) and setting that one op; no jump may go into a merged
// stretch past its first op.
template<typename Merge>
void rewrite(std::vector<nf_op> &code, Merge merge)
{
	std::vector<bool> target(code.size() + 1, false);
	for (const nf_op &o : code)
		if (jumps(o.code))
			target[o.arg] = true;
	std::vector<nf_op> out;
	std::vector<int> moved(code.size() + 1);
	for (size_t i = 0; i < code.size();) {
		moved[i] = static_cast<int>(out.size());
		nf_op o = code[i];
		size_t n = merge(code, i, target, &o);
		if (n == 0)
			n = 1;
		for (size_t j = 1; j < n; j++)
			moved[i + j] = moved[i];
		out.push_back(o);
		i += n;
	}
	moved[code.size()] = static_cast<int>(out.size());
	for (nf_op &o : out)
		if (jumps(o.code))
			o.arg = moved[o.arg];
	code.swap(out);
}

// The next n ops from i exist and no jump goes to the ones after the first.
bool free_run(const std::vector<nf_op> &code, size_t i, size_t n, const std::vector<bool> &target)
{
	if (i + n > code.size())
		return false;
	for (size_t j = 1; j < n; j++)
		if (target[i + j])
			return false;
	return true;
}

// Pushes of parameters and constants go into the operation that takes
// them, and a comparison into the conditional jump after it.
void fuse(std::vector<nf_op> &code)
{
	rewrite(code, [](const std::vector<nf_op> &c, size_t i, const std::vector<bool> &t, nf_op *o) -> size_t {
		nf_code base;
		nf_form form;
		if (c[i].code == NF_ARG && free_run(c, i, 3, t) && c[i + 1].code == NF_ARG
		    && binary_form(c[i + 2].code, &base, &form) && form == FORM_S) {
			*o = c[i + 2];
			o->code = with_form(base, FORM_AA);
			o->s1 = c[i].s1;
			o->s2 = c[i + 1].s1;
			return 3;
		}
		if (c[i].code == NF_ARG && free_run(c, i, 3, t) && c[i + 1].code == NF_CONST
		    && binary_form(c[i + 2].code, &base, &form) && form == FORM_S) {
			*o = c[i + 2];
			o->code = with_form(base, FORM_AK);
			o->s1 = c[i].s1;
			o->k = c[i + 1].k;
			return 3;
		}
		if (c[i].code == NF_ARG && free_run(c, i, 2, t) && binary_form(c[i + 1].code, &base, &form)
		    && form == FORM_K) {
			*o = c[i + 1];
			o->code = with_form(base, FORM_AK);
			o->s1 = c[i].s1;
			return 2;
		}
		if ((c[i].code == NF_ARG || c[i].code == NF_CONST) && free_run(c, i, 2, t)
		    && binary_form(c[i + 1].code, &base, &form) && form == FORM_S) {
			*o = c[i + 1];
			o->code = with_form(base, c[i].code == NF_ARG ? FORM_A : FORM_K);
			o->s2 = c[i].s1;
			o->k = c[i].k;
			return 2;
		}
		if (c[i].code == NF_ARG && free_run(c, i, 2, t) && c[i + 1].code == NF_RET) {
			*o = c[i + 1];
			o->code = NF_RET_A;
			o->s1 = c[i].s1;
			return 2;
		}
		return 0;
	});
	rewrite(code, [](const std::vector<nf_op> &c, size_t i, const std::vector<bool> &t, nf_op *o) -> size_t {
		nf_code base;
		nf_form form;
		if (binary_form(c[i].code, &base, &form) && base == NF_CMP && free_run(c, i, 2, t)
		    && (c[i + 1].code == NF_JF || c[i + 1].code == NF_JT)) {
			// the outcomes that jump
			*o = c[i];
			o->code = with_form(NF_BR, form);
			o->flag = c[i + 1].code == NF_JT ? c[i].flag : (LESS | EQUAL | GREATER) & ~c[i].flag;
			o->arg = c[i + 1].arg;
			return 2;
		}
		return 0;
	});
}

// The number function `f` called with `nargs` arguments, or nullptr.
number_func *plan_function(NODE *f, int nargs)
{
	auto &plans = tables->plans;
	auto it = plans.find(f);
	if (it != plans.end())
		return it->second.state == PLANNED && it->second.fn->nargs == nargs ? it->second.fn.get() : nullptr;
	if (f->param_cnt > NUMBER_CALL_MAX_ARGS || f->code == nullptr)
		return nullptr;
	// a call of f while it is translated is refused, but for its own calls
	plans[f].state = PLANNING;
	auto fn = std::make_unique<number_func>();
	fn->nargs = nargs;
	fn->given = (1u << nargs) - 1;
	if (!translation(f, fn.get()).run()) {
		plans[f].state = REFUSED;
		return nullptr;
	}
	fuse(fn->code);
	func_plan &p = plans[f];
	p.state = PLANNED;
	p.fn = std::move(fn);
	return p.fn.get();
}

double set_value(nf_code code, double a, double b, bool *ok)
{
	switch (code) {
	case NF_SET_ADD: return a + b;
	case NF_SET_SUB: return a - b;
	case NF_SET_MUL: return a * b;
	case NF_SET_DIV:
		*ok = b != 0;
		return a / b;
	case NF_SET_MOD:
		*ok = b != 0;
		return *ok ? libm.fmod(a, b) : 0;
	default: return calc_power(a, b);
	}
}

inline bool outcome_in(uint8_t outcomes, double a, double b)
{
	return (outcomes >> (compare_double_values(a, b) + 1)) & 1;
}

// Runs fn on its slots (the arguments first; room for every parameter);
// false when the instructions must run instead. A call's arguments are
// the top of the caller's stack, which becomes the callee's slots, so the
// stack has room past its depth for every parameter.
bool run(const number_func *fn, double *slot, int depth, double *out)
{
#define NF_LABEL(c) &&L_##c,
	static const void *const labels[NF_COUNT] = { NF_CODES(NF_LABEL) };
#undef NF_LABEL
	double st[static_cast<int>(NUMBER_STACK) + static_cast<int>(NUMBER_CALL_MAX_ARGS)];
	double *sp = st;    // past the top
	uint32_t set = fn->given;
	const nf_op *code = fn->code.data(), *o = code;
	double a, b;
	bool ok;
#define NEXT() goto *labels[(++o)->code]
#define JUMP() do { BUDGET_TICK(); o = code + o->arg; goto *labels[o->code]; } while (0)
	goto *labels[o->code];

L_ARG:
	*sp++ = slot[o->s1];
	NEXT();
L_LOCAL:
	if ((set >> o->s1 & 1) == 0)
		return false;   // an unset local: its warnings, its empty text
	*sp++ = slot[o->s1];
	NEXT();
L_CONST:
	*sp++ = o->k;
	NEXT();
L_NEG:
	sp[-1] = -sp[-1];
	NEXT();
L_INT:
	sp[-1] = double_to_integer(sp[-1]);
	NEXT();
L_SQRT:
	if (!(sp[-1] >= 0))
		return false;   // sqrt's warning
	sp[-1] = math_sqrt(sp[-1]);
	NEXT();
L_NOT:
	sp[-1] = sp[-1] == 0;
	NEXT();
L_BOOL:
	sp[-1] = sp[-1] != 0;   // a NaN is true
	NEXT();
L_POP:
	sp--;
	NEXT();

#define NF_BINARY(name, expr) \
L_##name: b = *--sp; a = sp[-1]; expr; sp[-1] = a; NEXT(); \
L_##name##_K: b = o->k; a = sp[-1]; expr; sp[-1] = a; NEXT(); \
L_##name##_A: b = slot[o->s2]; a = sp[-1]; expr; sp[-1] = a; NEXT(); \
L_##name##_AK: a = slot[o->s1]; b = o->k; expr; *sp++ = a; NEXT(); \
L_##name##_AA: a = slot[o->s1]; b = slot[o->s2]; expr; *sp++ = a; NEXT();
	NF_BINARY(ADD, a += b)
	NF_BINARY(SUB, a -= b)
	NF_BINARY(MUL, a *= b)
	// a zero divisor: the instruction's own fatal error
	NF_BINARY(DIV, if (b == 0) return false; a /= b)
	NF_BINARY(MOD, if (b == 0) return false; a = libm.fmod(a, b))
	NF_BINARY(POW, a = calc_power(a, b))
	NF_BINARY(CMP, a = outcome_in(o->flag, a, b))
#undef NF_BINARY

L_BR:
	b = *--sp;
	a = *--sp;
	goto branch;
L_BR_K:
	b = o->k;
	a = *--sp;
	goto branch;
L_BR_A:
	b = slot[o->s2];
	a = *--sp;
	goto branch;
L_BR_AK:
	a = slot[o->s1];
	b = o->k;
	goto branch;
L_BR_AA:
	a = slot[o->s1];
	b = slot[o->s2];
branch:
	if (outcome_in(o->flag, a, b))
		JUMP();
	NEXT();

L_STORE:
	slot[o->s1] = *--sp;
	set |= 1u << o->s1;
	NEXT();
L_STORE_K:
	slot[o->s1] = o->k;
	set |= 1u << o->s1;
	NEXT();
L_BUMP:
	if ((set >> o->s1 & 1) == 0)
		return false;
	a = slot[o->s1];
	slot[o->s1] = a + o->k;
	if (o->flag != GIVE_NONE)
		*sp++ = o->flag == GIVE_OLD ? a : slot[o->s1];
	NEXT();
L_SET_ADD:
L_SET_SUB:
L_SET_MUL:
L_SET_DIV:
L_SET_MOD:
L_SET_POW:
	if ((set >> o->s1 & 1) == 0)
		return false;
	ok = true;
	a = set_value(o->code, slot[o->s1], *--sp, &ok);
	if (!ok)
		return false;   // the division's fatal error
	slot[o->s1] = a;
	if (o->flag != GIVE_NONE)
		*sp++ = a;
	NEXT();

L_JMP:
	JUMP();
L_JF:
	if (*--sp == 0)
		JUMP();
	NEXT();
L_JT:
	if (*--sp != 0)
		JUMP();
	NEXT();
L_AND:
	if (*--sp == 0) {
		*sp++ = 0;
		JUMP();
	}
	NEXT();
L_OR:
	if (*--sp != 0) {
		*sp++ = 1;
		JUMP();
	}
	NEXT();
L_CALL:
	if (depth >= depth_cap)
		return false;
	BUDGET_TICK();
	sp -= o->s2;
	if (!run(o->callee, sp, depth + 1, sp))
		return false;
	sp++;
	NEXT();
L_RET:
	*out = sp[-1];
	number_line = o->arg;
	return true;
L_RET_A:
	*out = slot[o->s1];
	number_line = o->arg;
	return true;
L_BAIL:
	return false;
#undef NEXT
#undef JUMP
}

}  // namespace

uint32_t plan_number_call(INSTRUCTION *pc)
{
	NODE *f = callee_of(pc);
	long n = pc->arg_count();
	if (f == nullptr || n > f->param_cnt || n > NUMBER_CALL_MAX_ARGS)
		return FUSED_NONE;
	if (tables == nullptr) {
		tables = new plan_tables;
		tables->sites.resize(FUSED_FIRST);
		// a small stack gets a quarter of it used here at most
		struct rlimit rl;
		if (getrlimit(RLIMIT_STACK, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY
		    && rl.rlim_cur / 4 / DEPTH_STACK_BYTES < static_cast<rlim_t>(depth_cap))
			depth_cap = static_cast<int>(rl.rlim_cur / 4 / DEPTH_STACK_BYTES);
	}
	number_func *fn = plan_function(f, static_cast<int>(n));
	if (fn == nullptr)
		return FUSED_NONE;
	tables->sites.push_back({fn, 0});
	return static_cast<uint32_t>(tables->sites.size() - 1);
}

bool run_number_call(INSTRUCTION *pc, double *args, double *out, int *line)
{
	number_site &s = tables->sites[pc->fused];
#ifdef VORN_FUZZ
	long budget = run_budget;
#endif
	if (args != nullptr && run(s.fn, args, 0, out)) {
		*line = number_line;
		return true;
	}
#ifdef VORN_FUZZ
	run_budget = budget;    // a dropped call spends nothing
#endif
	if (++s.misses >= MAX_SITE_MISSES)
		pc->fused = FUSED_NONE;
	return false;
}
