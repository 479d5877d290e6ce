// fused.cpp: finds the runs of number instructions the plain loop
// evaluates on doubles (see fused.h). Each instruction is looked at once,
// the first time the plain loop reaches it.

#include <cstring>

#include "interp/fused.h"
#include "interp/builtin.h"
#include "values/node.h"
#include "values/msg.h"

fused_run **fused_runs = nullptr;
static uint32_t fused_count = FUSED_FIRST;
static uint32_t fused_capacity = 0;

number_operator number_operator_of(OPCODE op, bool *with_constant)
{
	*with_constant = false;
	switch (op) {
	case Op_plus_i: *with_constant = true; [[fallthrough]];
	case Op_plus: return NUM_ADD;
	case Op_minus_i: *with_constant = true; [[fallthrough]];
	case Op_minus: return NUM_SUB;
	case Op_times_i: *with_constant = true; [[fallthrough]];
	case Op_times: return NUM_MUL;
	case Op_quotient_i: *with_constant = true; [[fallthrough]];
	case Op_quotient: return NUM_DIV;
	case Op_mod_i: *with_constant = true; [[fallthrough]];
	case Op_mod: return NUM_MOD;
	case Op_exp_i: *with_constant = true; [[fallthrough]];
	case Op_exp: return NUM_POW;
	case Op_equal: return NUM_EQ;
	case Op_notequal: return NUM_NE;
	case Op_less: return NUM_LT;
	case Op_greater: return NUM_GT;
	case Op_leq: return NUM_LE;
	case Op_geq: return NUM_GE;
	default: return NUM_NONE;
	}
}

// The first form of the binary operation `op`, and whether the instruction
// holds its right operand as a constant.
static fused_code binary_base(OPCODE op, bool *with_constant)
{
	number_operator o = number_operator_of(op, with_constant);
	return o == NUM_NONE ? FX_COUNT : static_cast<fused_code>(FX_ADD + 4 * static_cast<int>(o));
}
static_assert(FX_GE == FX_ADD + 4 * NUM_GE, "the operations' order");

// The forms of a binary operation, as offsets from its first.
enum : int { FORM_STACK = 0, FORM_CONST = 1, FORM_VAR = 2, FORM_PARAM = 3 };

static inline fused_code form_of(fused_code base, int form)
{
	return static_cast<fused_code>(static_cast<int>(base) + form);
}

// The first form of a binary operation's form.
static inline fused_code base_of(fused_code c)
{
	return static_cast<fused_code>(FX_ADD + (c - FX_ADD) / 4 * 4);
}

static inline bool is_conditional_jump(const INSTRUCTION *ip)
{
	return ip != nullptr && (ip->opcode == Op_jmp_false || ip->opcode == Op_jmp_true);
}

static inline int line_after(int line, const INSTRUCTION *ip)
{
	return ip->source_line > 0 ? ip->source_line : line;
}

// The push of a variable or parameter as a run's first op (code FX_VAR or
// FX_PARAM); false for anything else.
static bool load_op(INSTRUCTION *ip, fused_op *o)
{
	NODE *m = ip->memory();
	if (m->type == Node_var || m->type == Node_var_new) {
		o->code = FX_VAR;
		o->var = m;
		return true;
	}
	if (m->type == Node_param_list) {
		o->code = FX_PARAM;
		o->index = m->param_index;
		return true;
	}
	return false;
}

// Where the plain loop would first do something from ip: the code
// generator leaves line-less Op_no_op marks at jump targets.
static INSTRUCTION *past_no_ops(INSTRUCTION *ip)
{
	while (ip->opcode == Op_no_op && ip->source_line <= 0 && ip->nexti != nullptr)
		ip = ip->nexti;
	return ip;
}

// Keeps a run of `n` ops and its end; answers its index.
static uint32_t record_run(INSTRUCTION *at, int line, const fused_op *ops, int n, fused_code end)
{
	size_t size = sizeof(fused_run) + (n + 1) * sizeof(fused_op);
	fused_run *run = static_cast<fused_run *>(emalloc(size, "plan_fused_run", "run"));
	memset(run, 0, size);
	run->at = at;
	if (end == FX_JUMP) {
		// the jump decided in advance
		bool on_true = at->opcode == Op_jmp_true;
		run->at = past_no_ops(on_true ? at->target_jmp() : at->nexti);
		run->if_false = past_no_ops(on_true ? at->nexti : at->target_jmp());
		// both places set their own line before anything can be said
		if (run->at->source_line > 0 && run->if_false->source_line > 0)
			line = 0;
	}
	run->line = line;
	fused_op *o = fused_ops(run);
	memcpy(o, ops, n * sizeof(fused_op));
	o[n].code = end;
	if (fused_count >= fused_capacity) {
		fused_capacity = fused_capacity == 0 ? 64 : fused_capacity * 2;
		fused_runs = static_cast<fused_run **>(erealloc(fused_runs, fused_capacity * sizeof(fused_run *),
		                                                 "plan_fused_run", "fused_runs"));
	}
	fused_runs[fused_count] = run;
	return fused_count++;
}

// A push of a variable or parameter followed by a binary operation whose
// right operand is no stack item becomes one op; answers the new count.
static int pair_up(fused_op *ops, int n)
{
	int out = 0;
	for (int i = 0; i < n; i++) {
		fused_code l = ops[i].code;
		bool left_var = l == FX_VAR || l == FX_VAR_NUM, left_param = l == FX_PARAM || l == FX_PARAM_NUM;
		fused_code r = i + 1 < n ? ops[i + 1].code : FX_COUNT;
		if ((left_var || left_param) && r >= FX_ADD && r < FX_ADD_VK && (r - FX_ADD) % 4 != FORM_STACK) {
			int op = (r - FX_ADD) / 4, form = (r - FX_ADD) % 4;
			fused_op p = ops[i + 1];
			// the six pair forms: VK VV VP PK PV PP
			int pair = (left_param ? 3 : 0) + (form == FORM_CONST ? 0 : form == FORM_VAR ? 1 : 2);
			p.code = static_cast<fused_code>(FX_ADD_VK + op * 6 + pair);
			if (left_var)
				p.left_var = ops[i].var;
			else
				p.left_index = ops[i].index;
			ops[out++] = p;
			i++;
			continue;
		}
		ops[out++] = ops[i];
	}
	return out;
}

uint32_t plan_fused_run(INSTRUCTION *pc)
{
	if (pc->opcode != Op_push && pc->opcode != Op_push_i)
		return FUSED_NONE;

	enum { MAX_OPS = 63 };
	fused_op ops[MAX_OPS];
	memset(ops, 0, sizeof ops);

	// `v = w`, w a plain number: the number is copied.
	INSTRUCTION *next = pc->nexti;
	if (next == nullptr)
		return FUSED_NONE;
	if (pc->opcode == Op_push && next->opcode == Op_store_var && next->initval() == nullptr) {
		if (!load_op(pc, &ops[0]))
			return FUSED_NONE;
		ops[0].code = ops[0].code == FX_VAR ? FX_VAR_PURE : FX_PARAM_PURE;
		return record_run(next, line_after(line_after(0, pc), next), ops, 1, FX_STORE);
	}

	bool constant_is_number[MAX_OPS];
	int n = 0;
	// For each item of the simulated stack: the op that pushed it when that
	// was a variable, a parameter or a constant, else -1.
	int producer[FUSED_DEPTH];
	int depth = 0;
	// The longest usable prefix: its length in ops, the instruction after
	// it, whether it ends in a comparison, and the line it leaves.
	int best = 0;
	INSTRUCTION *best_next = nullptr;
	bool best_compares = false;
	int best_line = 0;
	int line = 0;

	for (INSTRUCTION *ip = pc; ip != nullptr && n < MAX_OPS; ip = ip->nexti) {
		fused_op o;
		memset(&o, 0, sizeof o);
		o.code = FX_COUNT;  // none of its own
		OPCODE op = ip->opcode;
		bool with_constant;
		fused_code base = binary_base(op, &with_constant);
		bool pushes = false;
		if (op == Op_push) {
			if (!load_op(ip, &o))
				break;
			constant_is_number[n] = false;
			pushes = true;
		} else if (op == Op_push_i) {
			NODE *m = ip->memory();
			if (!usable_constant(m))
				break;
			o.code = FX_CONST;
			o.k = m->number;
			constant_is_number[n] = (m->flags & NUMBER) != 0;
			pushes = true;
		} else if (base != FX_COUNT && with_constant) {
			if (depth < 1 || !usable_constant(ip->memory()))
				break;
			o.code = form_of(base, FORM_CONST);
			o.k = ip->memory()->number;
			producer[depth - 1] = -1;
		} else if (base != FX_COUNT) {
			if (depth < 2)
				break;
			bool compares = fused_compares(base);
			int lp = producer[depth - 2], rp = producer[depth - 1];
			// A comparison's sides must be numbers: a constant is looked
			// at now, a variable each time the run goes.
			if (compares && ((lp >= 0 && ops[lp].code == FX_CONST && !constant_is_number[lp])
			                 || (rp >= 0 && ops[rp].code == FX_CONST && !constant_is_number[rp])))
				break;
			o.code = base;
			if (rp >= 0 && rp == n - 1) {
				// the right operand was pushed just before: the operation takes it itself
				const fused_op &r = ops[rp];
				int form = r.code == FX_CONST ? FORM_CONST : r.code == FX_VAR ? FORM_VAR : FORM_PARAM;
				o.code = form_of(base, form);
				o.index = r.index;
				if (form == FORM_CONST)
					o.k = r.k;
				else if (form == FORM_VAR)
					o.var = r.var;
				n--;
			}
			if (compares && lp >= 0) {
				if (ops[lp].code == FX_VAR)
					ops[lp].code = FX_VAR_NUM;
				else if (ops[lp].code == FX_PARAM)
					ops[lp].code = FX_PARAM_NUM;
			}
			depth--;
			producer[depth - 1] = -1;
		} else if (op == Op_unary_minus || op == Op_unary_plus) {
			// unary plus only makes its operand a number
			if (depth < 1)
				break;
			if (op == Op_unary_minus)
				o.code = FX_NEG;
			producer[depth - 1] = -1;
		} else if (op == Op_builtin && ip->expr_count() == 1
		           && (ip->builtin() == do_int || ip->builtin() == do_sqrt)) {
			if (depth < 1)
				break;
			o.code = ip->builtin() == do_int ? FX_INT : FX_SQRT;
			producer[depth - 1] = -1;
		} else {
			break;
		}

		if (pushes) {
			if (depth == FUSED_DEPTH)
				break;
			producer[depth++] = n;
		}
		if (o.code != FX_COUNT)
			ops[n++] = o;
		line = line_after(line, ip);
		if (!pushes && depth == 1) {
			best = n;
			best_next = ip->nexti;
			best_compares = base != FX_COUNT && fused_compares(base);
			best_line = line;
		}
	}
	if (best_next == nullptr || best == 0)
		return FUSED_NONE;

	INSTRUCTION *t = best_next;
	// `v < w` or `v < 5` between globals deciding a jump is the loop's own
	// shortcut already, and a cheaper one.
	if (best == 2 && best_compares && ops[0].code == FX_VAR_NUM && is_conditional_jump(t)
	    && (ops[1].code == form_of(base_of(ops[1].code), FORM_VAR)
	        || ops[1].code == form_of(base_of(ops[1].code), FORM_CONST)))
		return FUSED_NONE;
	line = best_line;
	fused_code end;
	if (is_conditional_jump(t)) {
		end = FX_JUMP;
		line = line_after(line, t);
	} else if (t->opcode == Op_and || t->opcode == Op_or) {
		end = FX_AND_OR;
		line = line_after(line, t);
	} else if ((t->opcode == Op_and_final || t->opcode == Op_or_final) && is_conditional_jump(t->nexti)) {
		// the Boolean of a truth has that truth: the final step changes nothing
		end = FX_JUMP;
		line = line_after(line, t);
		t = t->nexti;
		line = line_after(line, t);
	} else if (best_compares) {
		end = FX_PUSH_BOOL;
	} else if (t->opcode == Op_store_var && t->initval() == nullptr) {
		end = FX_STORE;
		line = line_after(line, t);
	} else {
		end = t->opcode == Op_func_call ? FX_CALL : FX_PUSH;
	}
	return record_run(t, line, ops, pair_up(ops, best), end);
}
