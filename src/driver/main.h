// main.h: start-up, the built-in variables and the end of the process.
#ifndef VORN_DRIVER_MAIN_H
#define VORN_DRIVER_MAIN_H

#include <clocale>

#include "../awk.h"

// The normal end of the process: extension exit callbacks, then exit.
VORN_NORETURN void exit_program(int status);

// The built-in variables (Node_var).
extern NODE *BINMODE_node, *CONVFMT_node, *ERRNO_node, *FILENAME_node,
	*FNR_node, *IGNORECASE_node, *LINT_node, *NF_node, *NR_node,
	*OFMT_node, *OFS_node, *ORS_node, *PROCINFO_node, *TEXTDOMAIN_node;
extern NODE *RSTART_node, *RLENGTH_node, *SUBSEP_node, *FS_node, *FPAT_node;

// Runs the update hooks of NF, NR and FNR.
void refresh_builtin_vars();
// An environment variable as a decimal number; -1 when unset or not digits.
long env_integer(const char *name);

// The numeric and monetary conventions of the user's locale, taken at start.
extern struct lconv saved_locale_conventions;

// Set by -N/--use-lc-numeric and POSIX mode: the run uses the locale's
// numeric conventions.
extern int use_locale_numeric;

#endif
