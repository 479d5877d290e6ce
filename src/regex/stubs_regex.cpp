// stubs_regex.cpp: TEMPORARY weak stand-ins for functions and variables of
// components that have not landed yet, just enough for the regexp and
// substitution code and its unit tests; each real definition overrides
// its stub. Delete this file once they are all in.
#include "re.h"

#include "../driver/main.h"
#include "../front/codegen.h"
#include "../interp/builtin.h"
#include "../interp/eval.h"
#include "../interp/interpret.h"
#include "../io/field.h"
#include "../values/node.h"
#include "../values/msg.h"

#define WEAK __attribute__((weak))

// driver/main (main.cpp is not part of the unit-test link)
WEAK NODE *RSTART_node;
WEAK NODE *RLENGTH_node;
WEAK NODE *SUBSEP_node;
WEAK NODE *FS_node;
WEAK NODE *FPAT_node;

// front/codegen
WEAK NODE *make_regnode(NODETYPE kind, NODE *string)
{
	vorn_assert(kind == Node_regex || kind == Node_dynregex);
	NODE *n = get_zeroed_node();
	n->type = kind;
	n->re_cnt = 1;
	if (kind == Node_regex) {
		n->re_reg[0] = make_regexp(string->stptr, string->stlen, false, true, false);
		if (n->re_reg[0] == nullptr) {
			push_free_node(n);
			return nullptr;
		}
		n->re_reg[1] = make_regexp(string->stptr, string->stlen, true, true, false);
		if (n->re_reg[1] == nullptr) {
			regex_free(n->re_reg[0]);
			push_free_node(n);
			return nullptr;
		}
		n->re_flags |= CONSTANT;
	}
	n->re_exp = string;
	n->valref = 1;
	return n;
}
