// main.h: start-up, the command line, the built-in variables, PROCINFO,
// ENVIRON and ARGV, the texts vorn prints about itself, and the end of the
// process.
#ifndef VORN_DRIVER_MAIN_H
#define VORN_DRIVER_MAIN_H

#include <clocale>

#include "../awk.h"

// The normal end of the process: extension exit callbacks, then exit.
VORN_NORETURN void exit_program(int status);

// The whole run; the process entry in start.cpp only calls it.
int vorn_main(int argc, char **argv);

// The built-in variables (Node_var).
extern NODE *BINMODE_node, *CONVFMT_node, *ERRNO_node, *FILENAME_node,
	*FNR_node, *IGNORECASE_node, *LINT_node, *NF_node, *NR_node,
	*OFMT_node, *OFS_node, *ORS_node, *PROCINFO_node, *TEXTDOMAIN_node;
extern NODE *RSTART_node, *RLENGTH_node, *SUBSEP_node, *FS_node, *FPAT_node;
extern NODE *ARGC_node, *ARGIND_node, *ARGV_node, *ENVIRON_node,
	*FIELDWIDTHS_node, *PREC_node, *ROUNDMODE_node, *RS_node, *RT_node;

// The numeric and monetary conventions of the user's locale, taken at start.
extern struct lconv saved_locale_conventions;

// Set by -N/--use-lc-numeric and POSIX mode: the run uses the locale's
// numeric conventions.
extern int use_locale_numeric;

// ---------------------------------------------------------------- start-up state

// The command line as main received it (NULL-terminated copy).
extern char **d_argv;
// First instruction of the program list.
extern INSTRUCTION *program_start;
// -d file (default "awkvars.out"), -D file (none), -o/-p file (default
// "awkprof.out").
extern const char *dump_file_name;
extern const char *debugger_command_file;
extern const char *profile_file_name;

// ---------------------------------------------------------------- built-in variables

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

// 28 rows in table order, ended by a row without a name.
extern const builtin_var_entry builtin_var_table[];

bool is_builtin_var(const char *name);
bool is_protected_var(const char *name);
// Name of the row whose update or assign hook is fn; nullptr when none.
const char *builtin_var_name(var_hook_t fn);
// Runs the update hooks so NF, NR and FNR show the internal counters.
void refresh_builtin_vars();

// The environment variable as a decimal number: -1 when unset or not
// starting with a digit, else the value of its leading digits.
long env_integer(const char *name);

// "var=value" from -v (initing) or from ARGV; true when it was performed.
bool arg_assign(char *arg, bool initing);

// Stores value under subs (releasing the old value and subs' reference).
void array_store(NODE *array, NODE *subs, NODE *value);

// ---------------------------------------------------------------- texts and signals

VORN_NORETURN void usage(int status, FILE *fp);
VORN_NORETURN void print_copyright();
void fatal_signal_handler(int sig);

#endif
