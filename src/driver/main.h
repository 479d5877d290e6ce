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

// The numeric and monetary conventions of the user's locale, taken at start.
extern struct lconv saved_locale_conventions;

// Whether `name` is a built-in variable in the current mode.
bool is_builtin_var(const char *name);

#endif
