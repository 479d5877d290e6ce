// keywords.h: the reserved words and built-in functions of the language.
#ifndef VORN_KEYWORDS_H
#define VORN_KEYWORDS_H

#include "awk.h"

// keyword_entry flags; bits 0..7 are the argument counts a built-in accepts
enum : uint32_t {
	A_ARGS_MASK      = 0xFF,
	NOT_OLD          = 0x100,
	NOT_POSIX        = 0x200,
	EXTENSION        = 0x400,
	BREAK_ALLOWED    = 0x800,
	CONTINUE_ALLOWED = 0x1000,
};

struct keyword_entry {
	const char *name;
	OPCODE opcode;
	int32_t token;
	uint32_t flags;
	builtin_func_t handler;
	builtin_func_t mp_handler;
};

enum { KEYWORD_COUNT = 70 };

extern const keyword_entry keyword_table[KEYWORD_COUNT];
// once-only remarks already given per row (NOT_OLD, NOT_POSIX, EXTENSION bits)
extern uint32_t keyword_warned[KEYWORD_COUNT];

// Row of `word`, or -1; words refused by the current compatibility mode
// count as -1.
int keyword_index(const char *word);
// Same lookup with an explicit refusal mask (0: every row counts).
int keyword_index_masked(const char *word, uint32_t refuse);
// The mask keyword_index uses in the current mode.
uint32_t keyword_refusal_mask();

// builtin_by_name and builtin_accepts_count are declared in interp/builtin.h.
const char *builtin_name(builtin_func_t handler, bool prefix);
void install_builtin_names();

// The once-only lint and old-awk remarks for row `idx`, and the break /
// continue bookkeeping of the lexer.
void keyword_remarks(int idx);

#endif
