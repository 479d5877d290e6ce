// builtin.h: the built-in function handlers. Each pops its arguments (the
// last one on top) and returns a new value holding one reference.
#ifndef VORN_BUILTIN_H
#define VORN_BUILTIN_H

#include <cmath>

#include "awk.h"

NODE *do_and(int nargs);
NODE *do_asort(int nargs);
NODE *do_asorti(int nargs);
NODE *do_atan2(int nargs);
NODE *do_bindtextdomain(int nargs);
NODE *do_close(int nargs);
NODE *do_compl(int nargs);
NODE *do_cos(int nargs);
NODE *do_dcgettext(int nargs);
NODE *do_dcngettext(int nargs);
NODE *do_exp(int nargs);
NODE *do_fflush(int nargs);
NODE *do_index(int nargs);
NODE *do_int(int nargs);
NODE *do_isarray(int nargs);
NODE *do_length(int nargs);
NODE *do_log(int nargs);
NODE *do_lshift(int nargs);
NODE *do_match(int nargs);
NODE *do_mktime(int nargs);
NODE *do_or(int nargs);
NODE *do_patsplit(int nargs);
NODE *do_rand(int nargs);
NODE *do_rshift(int nargs);
NODE *do_sin(int nargs);
NODE *do_split(int nargs);
NODE *do_sprintf(int nargs);
NODE *do_sqrt(int nargs);
NODE *do_srand(int nargs);
NODE *do_strftime(int nargs);
NODE *do_strtonum(int nargs);
NODE *do_substr(int nargs);
NODE *do_system(int nargs);
NODE *do_systime(int nargs);
NODE *do_tolower(int nargs);
NODE *do_toupper(int nargs);
NODE *do_typeof(int nargs);
NODE *do_xor(int nargs);

// sub, gsub and gensub share one engine; Op_sub_builtin passes its
// sub_flags. The one-argument form is the keyword table's entry.
NODE *do_sub(int nargs);
NODE *do_sub(int nargs, unsigned int flags);

void do_print(int nargs, int redirtype);
void do_print_rec(int nargs, int redirtype);
void do_printf(int nargs, int redirtype);

// double_to_integer and parse_nondecimal are declared in values/node.h.

// An indirect call of a built-in finds its handler by name at run time;
// the keyword table answers (front/keywords.cpp).
builtin_func_t builtin_by_name(const char *name);
// Whether built-in `name` accepts `count` arguments (a row without counts
// leaves the check to its handler).
bool builtin_accepts_count(const char *name, long count);

// The 53 bits a double holds exactly, from the lowest set bit up (at most
// the 11 lowest bits are let go first).
uint64_t keep_exact_bits(uint64_t n);
// Compares n bytes ignoring the case of ASCII letters.
int casefold_memcmp(const char *a, const char *b, size_t n);

// The generator behind rand and srand (random.cpp). A state buffer's first
// word records its type and position.
void *rng_init_state(uint32_t seed, void *buffer, long size);
void *rng_set_state(void *buffer);
void rng_seed(uint32_t seed);
uint32_t rng_step();
uint32_t rng_next();

#endif
