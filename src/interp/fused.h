// fused.h: runs of number instructions that the plain loop evaluates on
// doubles. A run is a stretch of pushes of variables and constants,
// arithmetic, int(), sqrt() and comparisons that leaves one value; the
// plain loop computes it without a value node per step and hands the
// result to the instruction after the run (a store, a jump, `&&`/`||`) or
// pushes it. When a variable holds no plain number the instructions run one
// by one, as the hooked loop always runs them. Only the loop (interpret.cpp)
// reads this.
#ifndef VORN_INTERP_FUSED_H
#define VORN_INTERP_FUSED_H

#include "awk.h"

// The binary operations: arithmetic, then the comparisons.
#define FUSED_BINARY(X) X(ADD) X(SUB) X(MUL) X(DIV) X(MOD) X(POW) X(EQ) X(NE) X(LT) X(GT) X(LE) X(GE)

// A binary operation comes in four forms, by where its right operand is:
// on the run's stack, a constant, a variable, a parameter.
#define FUSED_FORMS(op) FX_##op, FX_##op##_K, FX_##op##_V, FX_##op##_P,

enum fused_code : uint8_t {
	FX_VAR,         // push a variable's number
	FX_VAR_NUM,     // the same, where it is compared: it must be a number
	FX_VAR_PURE,    // the same, where it is copied: it must be nothing but a number
	FX_PARAM,       // push a parameter's number (frame slot `index`)
	FX_PARAM_NUM,
	FX_PARAM_PURE,
	FX_CONST,
	FX_NEG,
	FX_INT,
	FX_SQRT,
	FUSED_BINARY(FUSED_FORMS)
	FX_END,
};

// A comparison's variable operand must be a number, an arithmetic one
// only have a current number.
inline bool fused_compares(fused_code c) { return c >= FX_EQ && c < FX_END; }

struct fused_op {
	fused_code code;
	int32_t index;          // parameter forms: the frame slot
	union {
		NODE *var;          // variable forms: the variable
		double k;           // FX_CONST, constant forms: the constant's number
	};
};

// What the instruction after the run does with its value.
enum fused_end : uint8_t {
	FE_PUSH,        // nothing special: the number is pushed
	FE_PUSH_BOOL,   // a comparison's Boolean is pushed
	FE_STORE,       // Op_store_var `at` stores the number
	FE_JUMP,        // the conditional jump `at` takes its truth
	FE_AND_OR,      // Op_and or Op_or `at` takes its truth
};

struct fused_run {
	fused_op *ops;          // ended by FX_END
	INSTRUCTION *at;        // FE_PUSH*: where the loop goes on; else the consumer
	int32_t line;           // current_line once the run and its consumer ran, 0: as it was
	fused_end end;
	uint16_t misses;        // times a value was not a plain number
};

// INSTRUCTION::fused: 0 not looked at yet, 1 no run starts here, else the
// run's index in fused_runs.
enum : uint32_t { FUSED_UNSEEN = 0, FUSED_NONE = 1, FUSED_FIRST = 2 };
// After this many misses a run is given up for good.
enum { FUSED_MAX_MISSES = 64 };
// The deepest a run's double stack goes.
enum { FUSED_DEPTH = 16 };

extern fused_run *fused_runs;

// Looks at the instructions from `pc` on and records the run that starts
// there, if any; answers the value for pc->fused.
uint32_t plan_fused_run(INSTRUCTION *pc);

#endif
