// re.h: regular expressions for the interpreter: syntax per mode, escape
// processing, compilation into the C library's pattern buffer, searching,
// the case-folded twins and the dynamic-regexp cache.
#ifndef VORN_RE_H
#define VORN_RE_H

#include <regex.h>

#include "awk.h"

// The syntax bit that turns off the C library's own operators (\w, \s, \`
// and the like); the library names it otherwise, we keep our own name.
#define RE_NO_ZEP_OPS 0x80000UL

// flags of regex_search
enum : int {
	RE_NEED_START = 0x1, // the caller reads the position from regs
	RE_NO_BOL = 0x2,     // offset `start` is not the beginning of a line
};

struct dfa_matcher;
struct simple_re;

// One compiled pattern, one case variant.
struct compiled_regex {
	struct re_pattern_buffer pat;
	struct re_registers regs;
	dfa_matcher *dfareg; // the DFA, or null
	bool has_meta;   // holds one of .*+(){}[]|?^$\ (or a NUL)
	bool maybe_long; // holds one of *+|? (or a NUL)
	// A pattern without metacharacters in exact case is searched as plain
	// bytes; its processed text, else null.
	char *fixed_text;
	size_t fixed_len;
	// A pattern that is only a row of one-byte items is searched here
	// directly (see re.cpp); else null.
	simple_re *simple;
	// The one byte every match of the DFA's pattern starts with, once the
	// DFA has told; -1 none, -2 not known yet.
	short dfa_first;
};

// Register accessors after a search with RE_NEED_START.
inline size_t num_subpats(const compiled_regex *rp) { return rp->pat.re_nsub + 1; }
inline long subpat_start(const compiled_regex *rp, size_t i) { return rp->regs.start[i]; }
inline long subpat_end(const compiled_regex *rp, size_t i) { return rp->regs.end[i]; }

// A regexp node: Node_regex compiles `exp` now in both case variants (null
// when it does not compile); Node_dynregex waits for its first use.
NODE *make_regnode(NODETYPE kind, NODE *exp);
// A typed regexp constant @/text/; takes over `text` (len + 1 bytes).
NODE *make_typed_regex(char *text, size_t len);

compiled_regex *make_regexp(const char *text, size_t length, bool ignorecase, bool dfa, bool canfatal);
// -1 no match, -2 engine failure, else the start offset (or 1 when the
// DFA alone decided). `text` must have one writable byte past
// start + length.
int regex_search(compiled_regex *rp, char *text, size_t start, size_t length, int flags);
compiled_regex *re_update(NODE *t);
void regex_free(compiled_regex *rp);
void set_regex_syntax();
bool rs_matched_fixed_text(const char *text, size_t length, const compiled_regex *rp, const char *buffer);
bool locale_is_utf8();
VORN_NORETURN void dfa_error(const char *message);
void dfa_warning(const char *message);
// Names of the set bits joined by "|"; the result is a static buffer.
const char *regex_flags_to_string(unsigned long bits);

#endif
