// options.h: the debugger's own output (error lines, paged listings), its
// seven options and the program's output file.
#ifndef VORN_DEBUG_OPTIONS_H
#define VORN_DEBUG_OPTIONS_H

#include <cstdarg>
#include <cstdio>

#include "awk.h"

// Everything the debugger writes goes here: standard output, unbuffered.
extern FILE *out_fp;

// "error: ", the message and a newline on out_fp.
void debugger_error(const char *format, ...) VORN_PRINTF(1, 2);
void debugger_verror(const char *format, va_list args) VORN_PRINTF(1, 0);

// Formatted output that a listing writes line by line, pausing when a
// screen is full; the characters formatted, 0 for none, -1 when the
// listing is to stop (a failed write).
int gprintf(FILE *fp, const char *format, ...) VORN_PRINTF(2, 3);
// Starts a paged listing: the screen's size when commands come from the
// terminal, else no pauses. An answer of q at the pause ends the listing:
// from then on gprintf writes nothing and answers -1, until the next one.
void initialize_pager(FILE *fp);

// ---------------------------------------------------------------- options

extern int opt_history_size;
extern int opt_listsize;
extern int opt_save_history;
extern int opt_save_options;
extern int opt_trace;
extern char *opt_outfile;       // name of the program's output
extern char *debugger_prompt;   // the option prompt

// One row of the option table: an integer or a text, and what sets it.
struct debug_option_entry {
	const char *name;
	int *num_val;
	char **str_val;
	void (*assign)(const char *value);
	const char *help_txt;
};
// The seven options in order, then a row without a name.
extern const debug_option_entry debug_option_table[];

// The defaults that are texts (owned copies); run once at start.
void init_debugger_options();
int option_index(const char *name);
// "\t%-15.15s - %s\n" for every option.
void list_option_help();
// Sends the program's output (print, printf) to the named file, or back to
// standard output when the name is null or empty.
void set_output(const char *value);

// Rewrites ./.vornrc with an `option' line per option, readable and
// writable by its owner only; skipped silently when it cannot be written.
void write_options_file();

#endif
