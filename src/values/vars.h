// vars.h: the built-in variables and the copies of them that every layer
// reads: their nodes, the row table with its hooks, the record counters,
// the private copies the hooks keep, and the locale state taken at start.
#ifndef VORN_VALUES_VARS_H
#define VORN_VALUES_VARS_H

#include <clocale>

#include "awk.h"

// ---------------------------------------------------------------- the nodes

// The built-in variables (Node_var), installed by the start-up.
extern NODE *BINMODE_node, *CONVFMT_node, *ERRNO_node, *FILENAME_node,
	*FNR_node, *IGNORECASE_node, *LINT_node, *NF_node, *NR_node,
	*OFMT_node, *OFS_node, *ORS_node, *PROCINFO_node, *TEXTDOMAIN_node;
extern NODE *RSTART_node, *RLENGTH_node, *SUBSEP_node, *FS_node, *FPAT_node;
extern NODE *ARGC_node, *ARGIND_node, *ARGV_node, *ENVIRON_node,
	*FIELDWIDTHS_node, *PREC_node, *ROUNDMODE_node, *RS_node, *RT_node;

// ---------------------------------------------------------------- the table

enum : int {
	SKIP_INSTALL  = 1,  // not installed from the table
	EXTENSION_VAR = 2,  // not built in under --posix / --traditional
	API_SETTABLE  = 4,  // extensions may assign it
};

struct builtin_var_entry {
	NODE **spec;            // global slot of the variable's node
	const char *name;
	const char *strval;     // default text; nullptr: numval is the default
	AWKNUM numval;
	var_hook_t update;
	var_hook_t assign;
	bool do_assign;         // run the assign hook once at start-up
	int flags;
};

// 28 rows in table order, ended by a row without a name. Defined with the
// start-up (the driver's main.cpp), the one place that sees every layer's
// hooks; the rows reach them through their function pointers.
extern const builtin_var_entry builtin_var_table[];

bool is_builtin_var(const char *name);
bool is_protected_var(const char *name);
// Name of the row whose update or assign hook is fn; nullptr when none.
const char *builtin_var_name(var_hook_t fn);
// Runs the update hooks so NF, NR and FNR show the internal counters.
void refresh_builtin_vars();

// "var=value" from -v (initing) or from ARGV; true when it was performed.
// The ARGV walk calls up to the start-up for it (the driver's main.cpp),
// which sees the front end's name checks.
bool arg_assign(char *arg, bool initing);

// ---------------------------------------------------------------- the copies

// The record counters behind NR and FNR (kept by the input layer).
extern int64_t NR;
extern int64_t FNR;

// Private copies of special variables, kept by their assign hooks
// (interp/eval.cpp).
extern char *OFS;
extern size_t OFSlen;
extern const char *ORS;
extern size_t ORSlen;
extern const char *TEXTDOMAIN;
extern int BINMODE;     // 0..3: bit 1 input, bit 2 output
// 1 while IGNORECASE is true (set by set_IGNORECASE).
extern int IGNORECASE;
// The case-folding table IGNORECASE uses; read as signed characters when
// compared.
extern char casetable[256];

// ---------------------------------------------------------------- locale

// The numeric and monetary conventions of the user's locale, taken at start.
extern struct lconv saved_locale_conventions;

// Set by -N/--use-lc-numeric and POSIX mode: the run uses the locale's
// numeric conventions.
extern int use_locale_numeric;

// The environment variable as a decimal number: -1 when unset or not
// starting with a digit, else the value of its leading digits.
long env_integer(const char *name);

#endif
