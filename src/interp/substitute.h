// substitute.h: sub, gsub, gensub, match and index, and the wrappers that
// prepare the stack when these (and split, patsplit) are called indirectly.
#ifndef VORN_SUBSTITUTE_H
#define VORN_SUBSTITUTE_H

#include "awk.h"

// sub_flags (GSUB, GENSUB, LITERAL) come from awk.h.
NODE *do_sub(int nargs, unsigned int flags);
NODE *do_match(int nargs);
NODE *do_index(int nargs);

NODE *call_sub_indirect(const char *name, int nargs);
NODE *call_match_indirect(int nargs);
NODE *call_split_indirect(const char *name, int nargs);

#endif
