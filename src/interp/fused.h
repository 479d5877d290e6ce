// fused.h: runs of number instructions that the plain loop evaluates on
// doubles. A run is a stretch of pushes of variables and constants,
// arithmetic, int(), sqrt() and comparisons that leaves one value; the
// plain loop computes it without a value node per step and hands the
// result to the instruction after the run (a store, a jump, `&&`/`||`) or
// pushes it. When a value it reads is no plain number the instructions run
// one by one, as the hooked loop always runs them. Only the loop
// (interpret.cpp) reads this.
#ifndef VORN_INTERP_FUSED_H
#define VORN_INTERP_FUSED_H

#include "awk.h"

// A binary operation comes in four forms, by where its right operand is:
// on the run's stack, a constant, a variable, a parameter; and in six more
// that also push their left operand first, a variable or a parameter.
#define FUSED_FORMS(op, X) X(op) X(op##_K) X(op##_V) X(op##_P)
#define FUSED_PAIRS(op, X) X(op##_VK) X(op##_VV) X(op##_VP) X(op##_PK) X(op##_PV) X(op##_PP)
#define FUSED_BINARY(F, X) \
	F(ADD, X) F(SUB, X) F(MUL, X) F(DIV, X) F(MOD, X) F(POW, X) \
	F(EQ, X) F(NE, X) F(LT, X) F(GT, X) F(LE, X) F(GE, X)

// Every op of a run, in order: pushes (a variable's number; _NUM where it is
// compared, so it must be a number; _PURE where it is copied, so it must be
// nothing but a number), unary operations, the binary operations (arithmetic,
// then the comparisons), and last the ends, which hand the value on.
#define FUSED_CODES(X) \
	X(VAR) X(VAR_NUM) X(VAR_PURE) X(PARAM) X(PARAM_NUM) X(PARAM_PURE) X(CONST) \
	X(NEG) X(INT) X(SQRT) \
	FUSED_BINARY(FUSED_FORMS, X) \
	FUSED_BINARY(FUSED_PAIRS, X) \
	X(PUSH) X(CALL) X(PUSH_BOOL) X(STORE) X(JUMP) X(AND_OR)

#define FUSED_ENUM(c) FX_##c,
enum fused_code : uint8_t {
	FUSED_CODES(FUSED_ENUM)
	FX_COUNT
};
#undef FUSED_ENUM

// The ends: push the number; push it and make the call `at` (an
// Op_func_call); push a comparison's Boolean; Op_store_var `at` stores the
// number; the conditional jump `at`, or Op_and / Op_or `at`, takes its
// truth.
inline bool fused_compares(fused_code c) { return c >= FX_EQ && c <= FX_GE_P; }

struct fused_op {
	fused_code code;
	int32_t index;          // parameter forms: the (right operand's) frame slot
	union {
		NODE *var;          // variable forms: the (right operand's) variable
		double k;           // FX_CONST, constant forms: the constant's number
	};
	union {                 // pair forms: the left operand
		NODE *left_var;
		int64_t left_index;
	};
};

struct fused_run {
	// FX_PUSH*: where the loop goes on; FX_JUMP: where it goes when the value
	// is true; else the consumer
	INSTRUCTION *at;
	INSTRUCTION *if_false;  // FX_JUMP: where it goes when the value is false
	int32_t line;           // current_line once the run and its consumer ran, 0: as it was
	uint16_t misses;        // times a value was not a plain number
	// the ops follow, the last one an end
};

inline fused_op *fused_ops(fused_run *run) { return reinterpret_cast<fused_op *>(run + 1); }

// INSTRUCTION::fused: 0 not looked at yet, 1 no run starts here, else the
// run's index in fused_runs.
enum : uint32_t { FUSED_UNSEEN = 0, FUSED_NONE = 1, FUSED_FIRST = 2 };
// After this many misses a run is given up for good.
enum { FUSED_MAX_MISSES = 64 };
// The deepest a run's double stack goes.
enum { FUSED_DEPTH = 16 };

// A binary instruction's operation, in the order of FUSED_BINARY, and
// whether the instruction holds its right operand as a constant.
enum number_operator {
	NUM_ADD, NUM_SUB, NUM_MUL, NUM_DIV, NUM_MOD, NUM_POW,
	NUM_EQ, NUM_NE, NUM_LT, NUM_GT, NUM_LE, NUM_GE, NUM_NONE
};
number_operator number_operator_of(OPCODE op, bool *with_constant);

// A constant that arithmetic on doubles can take: its number is current
// and a double.
inline bool usable_constant(const NODE *m)
{
	return m->type == Node_val && (m->flags & (NUMCUR | MPFN | MPZN)) == NUMCUR;
}

extern fused_run **fused_runs;

// Looks at the instructions from `pc` on and records the run that starts
// there, if any; answers the value for pc->fused.
uint32_t plan_fused_run(INSTRUCTION *pc);

#endif
