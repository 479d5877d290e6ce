// mparith.cpp: the -M mode's arithmetic and built-ins. A pre-execution
// hook of the hooked loop runs every arithmetic instruction on GMP
// integers while both operands are integers and the result is exact, and
// on MPFR floats otherwise; the built-ins whose meaning depends on the
// number representation have their second handlers here.
#include <climits>
#include <ctime>

#include "bignum/mpfr.h"
#include "values/node.h"
#include "values/stack.h"
#include "values/vars.h"
#include "values/msg.h"

namespace {

// Evaluates arithmetic and numeric built-ins on stack values that hold either a GMP integer or an
// MPFR float. mpg_pre_execute picks a helper by opcode; the helper forces its operands to big
// numbers in place, computes the result directly or through an mpg_ operation, and leaves it on
// the stack. The built-ins pop their own arguments and return a node instead. The operations need
// operands that have been through mpg_force, because without MPZN they simply read the float.
// Float conversions share two global temporaries, and rand and srand share one generator and its
// seed.
inline bool is_integer(const NODE *n) { return (n->flags & MPZN) != 0; }

inline NODE *new_integer() { return mpg_new_node(MPZN); }
// The float starts with the working precision, so the MPFR call that fills it rounds to that many
// bits.
inline NODE *new_float() { return mpg_new_node(MPFN); }

// A float operand: the float itself, or an integer made exact in `temp`.
inline mpfr_srcptr float_operand(const NODE *n, mpfr_ptr temp)
{
	// For an integer the result lives in temp, so two operands needed at the same time must get
	// different temporaries, and each lasts only until the next conversion into its own.
	return is_integer(n) ? exact_float_of_integer(n->mpg_i, temp) : n->mpg_numbr;
}

// The ternary value must come from the very call that filled r: it tells which way that rounding
// went, which a second rounding to an IEEE format needs to avoid rounding twice.
inline void finish_float(NODE *r, int ternary)
{
	(void) ieee_fmt(r->mpg_numbr, ternary);
}

// GMP gives up (an abort) on an integer of INT_MAX limbs or more; we end
// with our own message first.
void check_integer_bits(unsigned __int128 bits, const char *what)
{
	// The 128-bit type keeps a product such as size times exponent from wrapping before this test.
	// The 16 limbs on top are headroom below the limit.
	if (bits / GMP_NUMB_BITS + 16 >= static_cast<unsigned __int128>(INT_MAX))
		fatal("%s: the integer result would be too large", what);
}

VORN_NORETURN void fp_exception()
{
	fatal("floating point exception");
}

// ---------------------------------------------------------------- the hook

using binary_op = NODE *(*)(NODE *, NODE *);

// `left op right`, right popped (or the instruction's constant, kept).
void binary(INSTRUCTION *pc, binary_op op, bool constant)
{
	NODE *t2 = constant ? pc->memory() : POP_SCALAR();
	// The conversion happens inside the node, so an instruction's constant is still a big number
	// the next time the instruction runs.
	mpg_force(t2);
	NODE *t1 = mpg_force(TOP_SCALAR());
	NODE *r = op(t1, t2);
	// The operands can go only now that op has built a separate result. A constant belongs to its
	// instruction and keeps its reference.
	DEREF(t1);
	if (!constant)
		DEREF(t2);
	REPLACE(r);
}

// `v op= e`: the variable's address on the top, e below it.
void compound(binary_op op)
{
	NODE **lhs = POP_ADDRESS();
	// t1 stays owned by the variable, while t2 is the stack's own reference. In v += v both are
	// the same node, which the two references keep alive until each is released.
	NODE *t1 = mpg_force(*lhs);
	NODE *t2 = mpg_force(TOP_SCALAR());
	NODE *r = op(t1, t2);
	DEREF(t2);
	*lhs = r;
	DEREF(t1);
	// The result now has two holders, the variable and the stack slot, so it needs a second
	// reference.
	r->valref++;
	REPLACE(r);
}

inline void step_integer(mpz_ptr to, mpz_srcptr from, bool up)
{
	if (up)
		mpz_add_ui(to, from, 1);
	else
		mpz_sub_ui(to, from, 1);
}

void increment(OPCODE op)
{
	bool post = op == Op_postincrement || op == Op_postdecrement;
	bool up = op == Op_preincrement || op == Op_postincrement;
	NODE **lhs = TOP_ADDRESS();
	NODE *t1 = mpg_force(*lhs);
	NODE *r = nullptr;
	if (is_integer(t1)) {
		if (post) {
			// The old value must be copied out before the step, which may overwrite t1 in place.
			r = new_integer();
			mpz_set(r->mpg_i, t1->mpg_i);
		}
		// an integer only the variable holds changes in place: no
		// allocation per loop step
		if (t1->valref == 1 && t1->flags == (MALLOC | NUMCUR | NUMBER | MPZN)) {
			step_integer(t1->mpg_i, t1->mpg_i, up);
		} else {
			// A shared value must not change under its other holders, and one with any further
			// flag, such as STRING or USER_INPUT, must not change under that flag. Both get a new
			// node here.
			NODE *n = new_integer();
			step_integer(n->mpg_i, t1->mpg_i, up);
			*lhs = n;
			DEREF(t1);
			t1 = n;
		}
	} else {
		if (post) {
			r = new_float();
			// The copy has the working precision, so an old value held with more bits is rounded
			// here.
			finish_float(r, mpfr_set(r->mpg_numbr, t1->mpg_numbr, mp_rounding()));
		}
		NODE *n = new_float();
		finish_float(n, mpfr_add_si(n->mpg_numbr, t1->mpg_numbr, up ? 1 : -1, mp_rounding()));
		*lhs = n;
		DEREF(t1);
		t1 = n;
	}
	if (!post) {
		// The pre forms give the variable's own node, so the extra reference makes a following
		// step see valref 2 and allocate while the result is still in use.
		r = t1;
		r->valref++;
	}
	REPLACE(r);
}

void unary(bool minus)
{
	NODE *t1 = mpg_force(TOP_SCALAR());
	NODE *r;
	if (is_integer(t1)) {
		// Even unary plus makes a new node, so the result is a plain number without the operand's
		// text or other flags. GMP has no negative zero: minus integer 0 is 0.
		r = new_integer();
		if (minus)
			mpz_neg(r->mpg_i, t1->mpg_i);
		else
			mpz_set(r->mpg_i, t1->mpg_i);
	} else {
		r = new_float();
		int tval = minus ? mpfr_neg(r->mpg_numbr, t1->mpg_numbr, mp_rounding())
		                 : mpfr_set(r->mpg_numbr, t1->mpg_numbr, mp_rounding());
		finish_float(r, tval);
	}
	DEREF(t1);
	REPLACE(r);
}

} // namespace

// Returns 0 after running the instruction and moving *cp to the next one, or 1 with *cp and the
// stack untouched when the opcode is not arithmetic.
int mpg_pre_execute(INSTRUCTION **cp)
{
	INSTRUCTION *pc = *cp;
	switch (pc->opcode) {
	case Op_plus: binary(pc, mpg_add, false); break;
	case Op_plus_i: binary(pc, mpg_add, true); break;
	case Op_minus: binary(pc, mpg_sub, false); break;
	case Op_minus_i: binary(pc, mpg_sub, true); break;
	case Op_times: binary(pc, mpg_mul, false); break;
	case Op_times_i: binary(pc, mpg_mul, true); break;
	case Op_quotient: binary(pc, mpg_div, false); break;
	case Op_quotient_i: binary(pc, mpg_div, true); break;
	case Op_mod: binary(pc, mpg_mod, false); break;
	case Op_mod_i: binary(pc, mpg_mod, true); break;
	case Op_exp: binary(pc, mpg_pow, false); break;
	case Op_exp_i: binary(pc, mpg_pow, true); break;
	case Op_preincrement:
	case Op_predecrement:
	case Op_postincrement:
	case Op_postdecrement:
		increment(pc->opcode);
		break;
	case Op_unary_minus: unary(true); break;
	case Op_unary_plus: unary(false); break;
	case Op_assign_plus: compound(mpg_add); break;
	case Op_assign_minus: compound(mpg_sub); break;
	case Op_assign_times: compound(mpg_mul); break;
	case Op_assign_quotient: compound(mpg_div); break;
	case Op_assign_mod: compound(mpg_mod); break;
	case Op_assign_exp: compound(mpg_pow); break;
	default:
		return 1;
	}
	*cp = pc->nexti;
	return 0;
}

// ---------------------------------------------------------------- operations

NODE *mpg_add(NODE *t1, NODE *t2)
{
	NODE *r;
	if (is_integer(t1) && is_integer(t2)) {
		r = new_integer();
		mpz_add(r->mpg_i, t1->mpg_i, t2->mpg_i);
		return r;
	}
	// The mixed MPFR calls take the integer at its full size, so only the result is rounded.
	// Addition commutes, which lets one call serve both mixed cases.
	r = new_float();
	int tval;
	if (is_integer(t2))
		tval = mpfr_add_z(r->mpg_numbr, t1->mpg_numbr, t2->mpg_i, mp_rounding());
	else if (is_integer(t1))
		tval = mpfr_add_z(r->mpg_numbr, t2->mpg_numbr, t1->mpg_i, mp_rounding());
	else
		tval = mpfr_add(r->mpg_numbr, t1->mpg_numbr, t2->mpg_numbr, mp_rounding());
	finish_float(r, tval);
	return r;
}

NODE *mpg_sub(NODE *t1, NODE *t2)
{
	NODE *r;
	if (is_integer(t1) && is_integer(t2)) {
		r = new_integer();
		mpz_sub(r->mpg_i, t1->mpg_i, t2->mpg_i);
		return r;
	}
	// Order matters here, hence mpfr_z_sub for integer minus float. At 53 bits 9007199254740993 -
	// 9007199254740992.0 gives 1; rounding the integer to nearest first would give 0.
	r = new_float();
	int tval;
	if (is_integer(t2))
		tval = mpfr_sub_z(r->mpg_numbr, t1->mpg_numbr, t2->mpg_i, mp_rounding());
	else if (is_integer(t1))
		tval = mpfr_z_sub(r->mpg_numbr, t1->mpg_i, t2->mpg_numbr, mp_rounding());
	else
		tval = mpfr_sub(r->mpg_numbr, t1->mpg_numbr, t2->mpg_numbr, mp_rounding());
	finish_float(r, tval);
	return r;
}

NODE *mpg_mul(NODE *t1, NODE *t2)
{
	NODE *r;
	if (is_integer(t1) && is_integer(t2)) {
		r = new_integer();
		mpz_mul(r->mpg_i, t1->mpg_i, t2->mpg_i);
		return r;
	}
	r = new_float();
	int tval;
	if (is_integer(t2))
		tval = mpfr_mul_z(r->mpg_numbr, t1->mpg_numbr, t2->mpg_i, mp_rounding());
	else if (is_integer(t1))
		tval = mpfr_mul_z(r->mpg_numbr, t2->mpg_numbr, t1->mpg_i, mp_rounding());
	else
		tval = mpfr_mul(r->mpg_numbr, t1->mpg_numbr, t2->mpg_numbr, mp_rounding());
	finish_float(r, tval);
	return r;
}

NODE *mpg_div(NODE *t1, NODE *t2)
{
	NODE *r;
	// an integer only when exact: 6/3 is 2, 7/2 is 3.5, 1/0 infinity
	if (is_integer(t1) && is_integer(t2) && mpz_sgn(t2->mpg_i) != 0
	    && mpz_divisible_p(t1->mpg_i, t2->mpg_i) != 0) {
		r = new_integer();
		mpz_divexact(r->mpg_i, t1->mpg_i, t2->mpg_i);
		return r;
	}
	// Two integers also come here when the division leaves a remainder or the divisor is 0; 0/0
	// gives NaN.
	r = new_float();
	mpfr_srcptr a = float_operand(t1, mp_float_temp1);
	mpfr_srcptr b = float_operand(t2, mp_float_temp2);
	finish_float(r, mpfr_div(r->mpg_numbr, a, b, mp_rounding()));
	return r;
}

NODE *mpg_mod(NODE *t1, NODE *t2)
{
	NODE *r;
	if (is_integer(t1) && is_integer(t2)) {
		// tested here: GMP would raise the signal itself
		if (mpz_sgn(t2->mpg_i) == 0)
			fp_exception();
		r = new_integer();
		// -7 % 3 is -1 and 7 % -3 is 1.
		mpz_tdiv_r(r->mpg_i, t1->mpg_i, t2->mpg_i);  // the dividend's sign
		return r;
	}
	// With a float on either side a zero divisor is no fatal error: mpfr_fmod gives NaN. The
	// result has the dividend's sign here too.
	r = new_float();
	mpfr_srcptr a = float_operand(t1, mp_float_temp1);
	mpfr_srcptr b = float_operand(t2, mp_float_temp2);
	finish_float(r, mpfr_fmod(r->mpg_numbr, a, b, mp_rounding()));
	return r;
}

NODE *mpg_pow(NODE *t1, NODE *t2)
{
	NODE *r;
	if (is_integer(t1) && is_integer(t2) && mpz_sgn(t2->mpg_i) >= 0 && mpz_cmp_ui(t2->mpg_i, 0xFFFFFFFFUL) <= 0) {
		// The range test above makes the exponent fit in 32 bits, so nothing is cut off. Bases 0,
		// 1 and -1 skip the size check since their powers never grow. For others bits times
		// exponent is an upper bound: 2 has 2 bits, so 2^100 is checked as 200 bits.
		unsigned long e = mpz_get_ui(t2->mpg_i);
		if (mpz_cmpabs_ui(t1->mpg_i, 1) > 0)
			check_integer_bits(static_cast<unsigned __int128>(mpz_sizeinbase(t1->mpg_i, 2)) * e, "exponentiation");
		r = new_integer();
		mpz_pow_ui(r->mpg_i, t1->mpg_i, e);
		return r;
	}
	// Negative exponents and those above 0xFFFFFFFF end here even for two integers, so 2^-1 is
	// 0.5.
	r = new_float();
	int tval;
	if (is_integer(t2) && !is_integer(t1))
		tval = mpfr_pow_z(r->mpg_numbr, t1->mpg_numbr, t2->mpg_i, mp_rounding());
	else
		tval = mpfr_pow(r->mpg_numbr, float_operand(t1, mp_float_temp1), float_operand(t2, mp_float_temp2),
		                mp_rounding());
	finish_float(r, tval);
	return r;
}

// ---------------------------------------------------------------- built-ins

namespace {

// Lint: the value, fixed up, is not a number.
inline bool lint_not_number(NODE *t)
{
	return do_lint() && (fixtype(t)->flags & NUMBER) == 0;
}

// The non-negative integer of an argument of the bit built-ins: the
// value's own integer, or a new one the caller releases (release_intval).
mpz_ptr get_intval(NODE *t, int argnum, const char *name)
{
	if (lint_not_number(t))
		lintwarn("%s: received non-numeric argument #%d", name, argnum);
	mpg_force(t);
	if (is_integer(t)) {
		if (mpz_sgn(t->mpg_i) < 0)
			fatal("%s", mpg_format_message("%s: argument #%d negative value %Zd is not allowed",
			                               name, argnum, t->mpg_i));
		// This is the argument's own integer, not a copy: callers may only read it, and only while
		// t is held.
		return t->mpg_i;
	}
	mpfr_ptr f = t->mpg_numbr;
	mpz_ptr z = new_mpz_record();
	// mpz_init sets 0, which is what infinity and NaN return, negative infinity included. Finite
	// values below 0 are fatal before truncation, so -0.5 is refused although it would truncate to
	// 0.
	mpz_init(z);
	if (mpfr_number_p(f)) {
		if (mpfr_sgn(f) < 0)
			fatal("%s", mpg_format_message("%s: argument #%d negative value %Rg is not allowed",
			                               name, argnum, f));
		if (do_lint() && !mpfr_integer_p(f))
			lintwarn("%s", mpg_format_message("%s: argument #%d fractional value %Rg will be truncated",
			                                  name, argnum, f));
		mpfr_get_z(z, f, MPFR_RNDZ);
	} else if (do_lint()) {
		lintwarn("%s", mpg_format_message("%s: argument #%d has invalid value %Rg, using 0", name, argnum, f));
	}
	return z;
}

inline void release_intval(mpz_ptr z, const NODE *t)
{
	// Ownership is told by comparing pointers with t, so this must run before t is released.
	if (z != t->mpg_i) {
		mpz_clear(z);
		free_mpz_record(z);
	}
}

NODE *bitwise(int nargs, const char *name, void (*op)(mpz_ptr, mpz_srcptr, mpz_srcptr))
{
	if (nargs < 2)
		fatal("%s: called with less than two arguments", name);
	NODE *r = new_integer();
	// Arguments come off the stack last first, and i keeps their source position for the messages.
	// The last one seeds the result and the rest are folded in; the order does not matter for and,
	// or and xor. For xor(12, 10, 6): 6, then 6^10 = 12, then 12^12 = 0.
	for (int i = nargs; i >= 1; i--) {
		NODE *t = POP_SCALAR();
		mpz_ptr z = get_intval(t, i, name);
		if (i == nargs)
			mpz_set(r->mpg_i, z);
		else
			op(r->mpg_i, r->mpg_i, z);
		release_intval(z, t);
		DEREF(t);
	}
	return r;
}

NODE *shift(bool left)
{
	const char *name = left ? "lshift" : "rshift";
	NODE *t2 = POP_SCALAR();
	NODE *t1 = POP_SCALAR();
	mpz_ptr x = get_intval(t1, 1, name);
	mpz_ptr n = get_intval(t2, 2, name);
	// A count of 4294967299, which is 2^32 + 3, therefore shifts by 3.
	unsigned long count = mpz_get_ui(n) & 0xFFFFFFFFUL;  // the count's low 32 bits
	NODE *r = new_integer();
	if (left) {
		check_integer_bits(static_cast<unsigned __int128>(mpz_sizeinbase(x, 2)) + count, name);
		mpz_mul_2exp(r->mpg_i, x, count);
	} else {
		// get_intval has refused negative values, so this simply drops the low bits: rshift(5, 1)
		// is 2.
		mpz_fdiv_q_2exp(r->mpg_i, x, count);  // toward minus infinity
	}
	release_intval(x, t1);
	release_intval(n, t2);
	DEREF(t1);
	DEREF(t2);
	return r;
}

// sin ... sqrt: at the working precision, or a float argument's own when
// that is greater.
NODE *math_function(const char *name, int (*fn)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t))
{
	NODE *t = POP_SCALAR();
	if (lint_not_number(t))
		lintwarn("%s: received non-numeric argument", name);
	mpg_force(t);
	mpfr_prec_t prec = mp_precision;
	mpfr_srcptr a;
	if (is_integer(t)) {
		// The temporary may have far more bits than the working precision, but prec is not raised
		// for it: an integer argument gets a result at the working precision.
		a = exact_float_of_integer(t->mpg_i, mp_float_temp1);
	} else {
		a = t->mpg_numbr;
		if (mpfr_get_prec(a) > prec)
			prec = mpfr_get_prec(a);
	}
	NODE *r = new_float();
	// mpfr_set_prec discards the value, so it has to come before fn fills r.
	if (prec != mp_precision)
		mpfr_set_prec(r->mpg_numbr, prec);
	finish_float(r, fn(r->mpg_numbr, a, mp_rounding()));
	DEREF(t);
	return r;
}

// The -M random state: a Mersenne twister, set up on first use.
gmp_randstate_t rand_state;
// Holds the seed last set, which srand returns; it starts at 1.
mpz_t rand_seed;
bool rand_ready = false;
// Apart from rand_ready: the generator can exist while rand_seed has not yet been fed to it.
bool rand_seeded = false;

void init_rand_state()
{
	if (rand_ready)
		return;
	gmp_randinit_mt(rand_state);
	mpz_init_set_ui(rand_seed, 1);
	rand_ready = true;
}

} // namespace

NODE *do_mp_int(int nargs)
{
	(void) nargs;
	NODE *t = POP_SCALAR();
	if (lint_not_number(t))
		lintwarn("int: received non-numeric argument");
	mpg_force(t);
	// infinity and NaN are their own integer part
	if (!is_integer(t) && !mpfr_number_p(t->mpg_numbr))
		return t;
	// Truncation is toward zero whatever ROUNDMODE says: int(-3.7) is -3.
	NODE *r = new_integer();
	if (is_integer(t))
		mpz_set(r->mpg_i, t->mpg_i);
	else
		mpfr_get_z(r->mpg_i, t->mpg_numbr, MPFR_RNDZ);
	DEREF(t);
	return r;
}

NODE *do_mp_strtonum(int nargs)
{
	(void) nargs;
	NODE *t = fixtype(POP_SCALAR());
	NODE *r;
	if ((t->flags & NUMBER) != 0) {
		mpg_force(t);
		if (is_integer(t)) {
			r = new_integer();
			mpz_set(r->mpg_i, t->mpg_i);
		} else {
			r = new_float();
			finish_float(r, mpfr_set(r->mpg_numbr, t->mpg_numbr, mp_rounding()));
		}
	} else {
		t = force_string(t);
		// Only a starting kind: the parser turns r into a float when the text has a decimal point
		// or exponent. Its verdict is ignored, so 12abc gives 12 and text without a number gives
		// 0.
		r = new_integer();
		(void) mpg_parse_text(r, t->stptr, t->stlen, true, use_locale_numeric != 0);
	}
	DEREF(t);
	return r;
}

NODE *do_mp_rand(int nargs)
{
	(void) nargs;
	init_rand_state();
	// Without an earlier srand the seed is 1, so each run of a program draws the same sequence.
	if (!rand_seeded) {
		gmp_randseed(rand_state, rand_seed);
		rand_seeded = true;
	}
	NODE *r = new_float();
	// The value is at least 0 and below 1, with as many random bits as the working precision.
	finish_float(r, mpfr_urandomb(r->mpg_numbr, rand_state));
	return r;
}

NODE *do_mp_srand(int nargs)
{
	init_rand_state();
	NODE *previous = new_integer();
	// Saved before the seed is overwritten below; the first call returns 1.
	mpz_set(previous->mpg_i, rand_seed);
	if (nargs == 0) {
		// Whole seconds: two calls within the same second restart the same sequence.
		mpz_set_si(rand_seed, static_cast<long>(time(nullptr)));
	} else {
		NODE *t = POP_SCALAR();
		if (lint_not_number(t))
			lintwarn("srand: received non-numeric argument");
		mpg_force(t);
		if (is_integer(t))
			mpz_set(rand_seed, t->mpg_i);
		else
			mpfr_get_z(rand_seed, t->mpg_numbr, MPFR_RNDZ);
		DEREF(t);
	}
	// Seeding at once, and setting the flag, keeps the next rand from seeding again.
	gmp_randseed(rand_state, rand_seed);
	rand_seeded = true;
	return previous;
}

NODE *do_mp_atan2(int nargs)
{
	(void) nargs;
	// The second argument was pushed last, so x comes off before y.
	NODE *t2 = POP_SCALAR();
	NODE *t1 = POP_SCALAR();
	if (lint_not_number(t1))
		lintwarn("atan2: received non-numeric first argument");
	if (lint_not_number(t2))
		lintwarn("atan2: received non-numeric second argument");
	mpg_force(t1);
	mpg_force(t2);
	NODE *r = new_float();
	mpfr_srcptr y = float_operand(t1, mp_float_temp1);
	mpfr_srcptr x = float_operand(t2, mp_float_temp2);
	finish_float(r, mpfr_atan2(r->mpg_numbr, y, x, mp_rounding()));
	DEREF(t1);
	DEREF(t2);
	return r;
}

NODE *do_mp_sin(int nargs)
{
	(void) nargs;
	return math_function("sin", mpfr_sin);
}

NODE *do_mp_cos(int nargs)
{
	(void) nargs;
	return math_function("cos", mpfr_cos);
}

NODE *do_mp_exp(int nargs)
{
	(void) nargs;
	return math_function("exp", mpfr_exp);
}

NODE *do_mp_log(int nargs)
{
	(void) nargs;
	return math_function("log", mpfr_log);
}

NODE *do_mp_sqrt(int nargs)
{
	(void) nargs;
	return math_function("sqrt", mpfr_sqrt);
}

NODE *do_mp_compl(int nargs)
{
	(void) nargs;
	NODE *t = POP_SCALAR();
	if (lint_not_number(t))
		lintwarn("compl: received non-numeric argument");
	mpg_force(t);
	mpz_srcptr z;
	if (is_integer(t)) {
		if (mpz_sgn(t->mpg_i) < 0)
			fatal("%s", mpg_format_message("compl(%Zd): negative values are not allowed", t->mpg_i));
		z = t->mpg_i;
	} else {
		mpfr_ptr f = t->mpg_numbr;
		if (!mpfr_number_p(f))
			return t;
		if (mpfr_sgn(f) < 0)
			fatal("%s", mpg_format_message("compl(%Rg): negative value is not allowed", f));
		if (do_lint() && !mpfr_integer_p(f))
			lintwarn("%s", mpg_format_message("comp(%Rg): fractional value will be truncated", f));
		// mp_int_temp is shared, so z must be used before anything else writes to it. 5.7 becomes
		// 5 here.
		mpfr_get_z(mp_int_temp, f, MPFR_RNDZ);
		z = mp_int_temp;
	}
	NODE *r = new_integer();
	// The integers have no fixed width, so the complement is -z - 1: compl(5) is -6. The other bit
	// built-ins refuse such a negative result as an argument.
	mpz_com(r->mpg_i, z);
	DEREF(t);
	return r;
}

NODE *do_mp_lshift(int nargs)
{
	(void) nargs;
	return shift(true);
}

NODE *do_mp_rshift(int nargs)
{
	(void) nargs;
	return shift(false);
}

NODE *do_mp_and(int nargs)
{
	return bitwise(nargs, "and", mpz_and);
}

NODE *do_mp_or(int nargs)
{
	return bitwise(nargs, "or", mpz_ior);
}

NODE *do_mp_xor(int nargs)
{
	return bitwise(nargs, "xor", mpz_xor);
}
