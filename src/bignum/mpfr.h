// mpfr.h: the -M mode: numbers that are GMP integers or MPFR floats of
// PREC bits rounded by ROUNDMODE, its number operations, its arithmetic
// (run by a pre-execution hook of the hooked loop) and its built-ins.
#ifndef VORN_MPFR_H
#define VORN_MPFR_H

#include "awk.h"

// ---------------------------------------------------------------- state

// Working precision in bits (MPFR's default precision of new floats).
extern int32_t mp_precision;
// MPFR rounding mode: 0 nearest, 1 toward zero, 2 up, 3 down, 4 away from
// zero. The letter assigned to ROUNDMODE is awk.h's mp_round_letter.
extern int32_t mp_round_mode;
// PREC named an IEEE format: float results are brought into its exponent
// range [mp_emin, mp_emax], with subnormals.
extern bool mp_ieee_format;
extern int32_t mp_emin, mp_emax;
// Scratch floats for integer operands of float operations, and a scratch
// integer for floats truncated to integers.
extern mpfr_t mp_float_temp1, mp_float_temp2;
extern mpz_t mp_int_temp;

inline mpfr_rnd_t mp_rounding() { return static_cast<mpfr_rnd_t>(mp_round_mode); }

// ---------------------------------------------------------------- the mode

// -M at start-up, before any value is converted: precision, ROUNDMODE
// letter, the number operations, the scratch numbers, the arithmetic hook.
void init_arbitrary_precision(int precision, const char *letter);
// End of a -M run: releases the scratch floats.
void free_mp_temporaries();
// Assign hooks of PREC and ROUNDMODE (they do nothing outside -M).
void set_PREC();
void set_ROUNDMODE();

// ---------------------------------------------------------------- values

// A new number value of kind MPFN (a float of the working precision) or
// MPZN (the integer 0), reference count 1.
NODE *mpg_new_node(uint32_t kind);
// A new number value of n's kind holding n's number (a float rounded to the
// working precision); the caller sets flags and text.
NODE *mpg_copy_number(const NODE *n);
// Releases the big number of a value (its record goes back to its list).
void mpg_free_value(NODE *n);
// A float result brought into the IEEE format PREC named; the new ternary.
int mpg_subnormalize(mpfr_ptr f, int ternary);
inline int ieee_fmt(mpfr_ptr f, int ternary)
{
	return mp_ieee_format ? mpg_subnormalize(f, ternary) : ternary;
}
// z as a float, exactly, in `temp` (one of the scratch floats).
mpfr_ptr exact_float_of_integer(mpz_srcptr z, mpfr_ptr temp);

// A value's number as a double: a big number rounded with ROUNDMODE.
inline double value_double(const NODE *n)
{
	if ((n->flags & MPFN) != 0)
		return mpfr_get_d(n->mpg_numbr, mp_rounding());
	if ((n->flags & MPZN) != 0)
		return mpz_get_d(n->mpg_i);
	return n->number;
}

// A value's number as a 64-bit integer, a float rounded by `rnd`; out of
// range gives INT64_MIN, the fixed value of a double out of range.
inline int64_t value_int64(const NODE *n, mpfr_rnd_t rnd)
{
	if ((n->flags & MPZN) != 0)
		return mpz_fits_slong_p(n->mpg_i) ? mpz_get_si(n->mpg_i) : INT64_MIN;
	if ((n->flags & MPFN) != 0)
		return mpfr_fits_slong_p(n->mpg_numbr, rnd) ? mpfr_get_si(n->mpg_numbr, rnd) : INT64_MIN;
	return double_to_int64(n->number);
}

// The number operations of the mode.
int mpg_cmp(const NODE *l, const NODE *r);
NODE *mpg_format_val(const char *format, int index, NODE *n);
NODE *mpg_string_to_number(NODE *n);
NODE *mpg_make_number_node(AWKNUM d);

// n's number forced and made a big one: a plain double (the zero of a
// typed regexp) becomes a big number in place.
NODE *mpg_force(NODE *n);

// Reads digits of base 8, 10 or 16 from text (len bytes) into z; *end
// gets where they stopped. -1 when no digit was read.
int mpg_read_digits(mpz_ptr z, const char *text, size_t len, const char **end, int base);
// n's number becomes the one its text denotes; whether the whole text
// (white space aside) is a number.
bool mpg_parse_number(NODE *n, bool allow_nondecimal, bool use_locale);
// Into `n`'s number from another text.
bool mpg_parse_text(NODE *n, char *text, size_t len, bool allow_nondecimal, bool use_locale);

// Formats with MPFR's printf (it knows "%Zd", "%Rg" ...) into a buffer
// that the next call reuses; the format itself when formatting fails.
const char *mpg_format_message(const char *format, ...);

// ---------------------------------------------------------------- NR, FNR
// The native 64-bit counters count on; a value assigned beyond them is
// carried as whole multiples of MP_COUNTER_UNIT in a big overflow counter,
// the rest staying native. A native part below 2^62 cannot reach 2^63 by
// counting records, so the record reader needs no test of its own.
constexpr unsigned long MP_COUNTER_UNIT = 1UL << 62;

// Refreshes NR or FNR from the native counter and its carry.
void mpg_load_counter(NODE *var);
// Whether NR or FNR has a carry: without one the native counter is the number.
bool mpg_counter_carried(NODE *var);
// After NR or FNR is assigned a big number: stores the carry and answers
// the native part.
int64_t mpg_store_counter(NODE *var);
// FNR starts again at each file: its carry too.
void mpg_reset_fnr_carry();

// ---------------------------------------------------------------- arithmetic

// The hooked loop's pre-hook: runs the arithmetic, increment, unary and
// arithmetic compound-assignment instructions; 1 for every other one.
int mpg_pre_execute(INSTRUCTION **pc);

// New values; the operands are untouched.
NODE *mpg_add(NODE *l, NODE *r);
NODE *mpg_sub(NODE *l, NODE *r);
NODE *mpg_mul(NODE *l, NODE *r);
NODE *mpg_div(NODE *l, NODE *r);
NODE *mpg_mod(NODE *l, NODE *r);
NODE *mpg_pow(NODE *l, NODE *r);

// built-in handlers of the arbitrary-precision mode
NODE *do_mp_and(int nargs);
NODE *do_mp_atan2(int nargs);
NODE *do_mp_compl(int nargs);
NODE *do_mp_cos(int nargs);
NODE *do_mp_exp(int nargs);
NODE *do_mp_int(int nargs);
NODE *do_mp_log(int nargs);
NODE *do_mp_lshift(int nargs);
NODE *do_mp_or(int nargs);
NODE *do_mp_rand(int nargs);
NODE *do_mp_rshift(int nargs);
NODE *do_mp_sin(int nargs);
NODE *do_mp_sqrt(int nargs);
NODE *do_mp_srand(int nargs);
NODE *do_mp_strtonum(int nargs);
NODE *do_mp_xor(int nargs);

#endif
