// Temporary stubs (helper "values") for driver state not landed yet; the
// real definitions override these weak ones. Delete once the driver lands.
#include <cstdlib>

#include "main.h"

#define WEAK __attribute__((weak))

WEAK uint32_t option_flags;
WEAK const char *program_name = "vorn";
WEAK FILE *output_stream;
WEAK bool output_is_tty;

WEAK NODE *BINMODE_node, *CONVFMT_node, *ERRNO_node, *FILENAME_node,
	*FNR_node, *IGNORECASE_node, *LINT_node, *NF_node, *NR_node,
	*OFMT_node, *OFS_node, *ORS_node, *PROCINFO_node, *TEXTDOMAIN_node;

WEAK struct lconv saved_locale_conventions;

WEAK void exit_program(int status)
{
	exit(status);
}
