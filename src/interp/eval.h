// eval.h: comparison and truth, the power operator and compound
// assignments, the number-format list, case folding, the hooks of the
// special variables the interpreter keeps copies of, the ERRNO setters and
// the name printers for messages.
#ifndef VORN_INTERP_EVAL_H
#define VORN_INTERP_EVAL_H

#include "awk.h"

// ---------------------------------------------------------------- comparison

// Below, equal to or above 0. use_byte_order: never strcoll (== and !=).
int compare_nodes(NODE *a, NODE *b, bool use_byte_order);
// Pops the right operand, compares it with the top item (kind 0: == and
// !=, 1: ordering); releases both, the caller replaces the top slot.
int compare_scalars(int kind);
// 1 or 0.
int eval_truth(NODE *v);

// Shorter spellings used across the tree.
inline int cmp_nodes(NODE *a, NODE *b, bool use_byte_order) { return compare_nodes(a, b, use_byte_order); }
inline int cmp_scalars(int kind) { return compare_scalars(kind); }
inline bool eval_condition(NODE *v) { return eval_truth(v) != 0; }

AWKNUM calc_power(AWKNUM x, AWKNUM y);
// Op_assign_times .. Op_assign_exp on the interpreter stack.
void compound_assign(OPCODE op);

// ---------------------------------------------------------------- formats

// fmt_list, fmt_num, CONVFMT, CONVFMTidx, OFMT, OFMTidx are declared in
// awk.h.
int fmt_index(NODE *n);
// CONVFMT is a plain number format (% flags width . precision and one of
// efgEFG): making a number's text under it can say nothing, so the plain
// loop may leave a variable's text to its first use.
extern bool convfmt_is_plain;

// ---------------------------------------------------------------- case folding

// casetable and IGNORECASE are declared in values/vars.h.
void init_casefold_table();

// ---------------------------------------------------------------- hooks

// The private copies these hooks keep are declared in values/vars.h.
void set_OFS();
void set_ORS();
void set_OFMT();
void set_CONVFMT();
void set_LINT();
void set_TEXTDOMAIN();
void set_IGNORECASE();
void set_BINMODE();
void update_NR();
void update_NF();
void update_FNR();

// ---------------------------------------------------------------- names

const char *nodetype_name(int type);
const char *value_flags_text(uint32_t flags);
extern const flagtab value_flags_table[];

// Opcode names and operator texts; fatal outside 0..119 or for an opcode
// without operator text.
const char *opcode_name(int op);
const char *opcode_operator_text(int op);

#endif
