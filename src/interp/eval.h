// eval.h: comparison and truth, the power operator and compound
// assignments, the number-format list, case folding, the hooks of the
// special variables the interpreter keeps copies of, the ERRNO setters and
// the name printers for messages.
#ifndef VORN_INTERP_EVAL_H
#define VORN_INTERP_EVAL_H

#include "../awk.h"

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

// Every format text used for number-to-text conversion, each with one
// reference; a value's stfmt indexes it.
extern NODE **fmt_list;
extern int fmt_num;     // entries in use
int fmt_index(NODE *n);

// CONVFMT, CONVFMTidx, OFMT, OFMTidx are declared in awk.h.

// ---------------------------------------------------------------- case folding

// Read as signed characters when compared.
extern char casetable[256];
void init_casefold_table();

// 1 while IGNORECASE is true (set by set_IGNORECASE).
extern int IGNORECASE;

// ---------------------------------------------------------------- hooks

// Private copies of the special variables.
extern char *OFS;
extern size_t OFSlen;
extern const char *ORS;
extern size_t ORSlen;
extern const char *TEXTDOMAIN;
extern int BINMODE;     // 0..3: bit 1 input, bit 2 output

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

// ---------------------------------------------------------------- ERRNO

void set_ERRNO_from_errno(int code);
void set_ERRNO_text(const char *text);
void clear_ERRNO();

// ---------------------------------------------------------------- names

struct flagtab {
	uint32_t val;
	const char *name;   // nullptr ends a table
};

const char *nodetype_name(int type);
// Names of the bits set, in table order, joined by "|"; one static buffer
// that each call overwrites.
const char *genflags2str(uint32_t flags, const flagtab *table);
const char *value_flags_text(uint32_t flags);
extern const flagtab value_flags_table[];

// Opcode names and operator texts; fatal outside 0..119 or for an opcode
// without operator text.
const char *opcode_name(int op);
const char *opcode_operator_text(int op);

#endif
