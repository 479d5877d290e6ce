// Temporary weak stubs so the front end links before the built-ins land;
// each real definition overrides its stub. Delete once all have landed.
#include <cstdlib>

#include "awk.h"
#include "bignum/mpfr.h"
#include "values/msg.h"
#include "values/node.h"

// These stubs define the sixteen do_mp_ handlers and mpg_new_node as weak symbols. Each handler
// ignores its argument count and hands its own name to fatal instead of returning a value, so a
// program that calls one stops there with a message saying which. mpg_new_node is the exception:
// it builds a usable value.
__attribute__((weak)) NODE *do_mp_and(int)
{
	fatal("do_mp_and: not implemented");
}

__attribute__((weak)) NODE *do_mp_atan2(int)
{
	fatal("do_mp_atan2: not implemented");
}

__attribute__((weak)) NODE *do_mp_compl(int)
{
	fatal("do_mp_compl: not implemented");
}

__attribute__((weak)) NODE *do_mp_cos(int)
{
	fatal("do_mp_cos: not implemented");
}

__attribute__((weak)) NODE *do_mp_exp(int)
{
	fatal("do_mp_exp: not implemented");
}

__attribute__((weak)) NODE *do_mp_int(int)
{
	fatal("do_mp_int: not implemented");
}

__attribute__((weak)) NODE *do_mp_log(int)
{
	fatal("do_mp_log: not implemented");
}

__attribute__((weak)) NODE *do_mp_lshift(int)
{
	fatal("do_mp_lshift: not implemented");
}

__attribute__((weak)) NODE *do_mp_or(int)
{
	fatal("do_mp_or: not implemented");
}

__attribute__((weak)) NODE *do_mp_rand(int)
{
	fatal("do_mp_rand: not implemented");
}

__attribute__((weak)) NODE *do_mp_rshift(int)
{
	fatal("do_mp_rshift: not implemented");
}

__attribute__((weak)) NODE *do_mp_sin(int)
{
	fatal("do_mp_sin: not implemented");
}

__attribute__((weak)) NODE *do_mp_sqrt(int)
{
	fatal("do_mp_sqrt: not implemented");
}

__attribute__((weak)) NODE *do_mp_srand(int)
{
	fatal("do_mp_srand: not implemented");
}

__attribute__((weak)) NODE *do_mp_strtonum(int)
{
	fatal("do_mp_strtonum: not implemented");
}

__attribute__((weak)) NODE *do_mp_xor(int)
{
	fatal("do_mp_xor: not implemented");
}

// Makes a zeroed record with one reference, then gives it a big number of the requested kind. A
// kind other than MPFN takes the integer branch.
__attribute__((weak)) NODE *mpg_new_node(uint32_t kind)
{
	NODE *n = static_cast<NODE *>(calloc(1, sizeof(NODE)));
	n->type = Node_val;
	n->valref = 1;
	n->flags = kind | MALLOC | NUMCUR | NUMBER;
	n->stfmt = -1;
	if (kind == MPFN) {
		n->mpg_numbr = new_mpfr_record();
		// mpfr_init leaves the float as NaN, so the caller has to assign it before reading it,
		// whereas mpz_init below starts the integer at 0.
		mpfr_init(n->mpg_numbr);
	} else {
		n->mpg_i = new_mpz_record();
		mpz_init(n->mpg_i);
	}
	return n;
}
