// mpfr.h: the -M mode.
#ifndef VORN_MPFR_H
#define VORN_MPFR_H

#include "awk.h"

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

// The ROUNDMODE letter in force ('N' at start).
extern int32_t mp_round_letter;
// MPFR rounding mode: 0 nearest, 1 toward zero, 2 up, 3 down, 4 away from zero.
extern int32_t mp_round_mode;

// A new number value of kind MPFN (a float of the working precision) or
// MPZN (the integer 0), reference count 1.
NODE *mpg_new_node(uint32_t kind);

// Refreshes NR or FNR from the native counter and its big carry.
void mpg_load_counter(NODE *var);
// -M at start-up: precision and ROUNDMODE letter; may turn the mode off.
void init_arbitrary_precision(int precision, const char *letter);
// Assign hooks of PREC and ROUNDMODE (they do nothing outside -M).
void set_PREC();
void set_ROUNDMODE();
// End of a -M run: releases the scratch numbers.
void free_mp_temporaries();

#endif
