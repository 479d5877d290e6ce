// dfa.h: the program's own DFA matcher, as the regexp layer sees it: make
// an object, give it a syntax, compile a pattern into it and ask whether a
// text holds a match. States and transition tables are built lazily while
// texts are searched; what the automaton cannot decide (back-references,
// brackets that depend on the locale) it hands back to the C library.
#ifndef VORN_DFA_H
#define VORN_DFA_H

#include <cstddef>
#include <cstdint>

// What the matcher knows of the locale; filled once at start-up.
struct localeinfo {
	bool multibyte;
	bool using_utf8;
	signed char sbclens[256]; // length of the character each byte starts, -1 none
	int32_t sbctowc[256];     // the wide character of each single byte, -1 none
};

struct dfa_matcher;

// options of dfa_setup_syntax
enum : int {
	DFA_ANCHOR = 1,  // the end-of-line byte gets no newline context
	DFA_EOL_NUL = 2, // the end-of-line byte is NUL instead of newline
};

void locale_info_init(localeinfo *info);
// The other-case forms of c written to out (room for 21); answers their number.
int case_fold_variants(int c, char16_t *out);

dfa_matcher *dfa_new();
void dfa_setup_syntax(dfa_matcher *d, const localeinfo *info, unsigned long syntax_word, int options);
void dfa_copy_syntax(dfa_matcher *to, const dfa_matcher *from);
void dfa_compile_pattern(const char *text, size_t length, dfa_matcher *d, bool searchflag);
dfa_matcher *dfa_get_superset(const dfa_matcher *d);
bool dfa_is_fast(const dfa_matcher *d);
// Null when [begin, end) holds no match, else a pointer just past the end of
// one. The byte at `end` is borrowed for the run and restored. `count`
// (may be null) grows by the newlines passed; `backref` (may be null) is set
// when only the C library can decide.
char *dfa_run(dfa_matcher *d, const char *begin, char *end, bool allow_nl, ptrdiff_t *count, bool *backref);
// The one byte with which every match found by dfa_run starts, once runs
// have shown it: -1 when there is none, -2 while it is not known yet.
int dfa_first_byte(const dfa_matcher *d);
// Frees what the object owns, not the object itself.
void dfa_release(dfa_matcher *d);

// Allocation that never fails: a failure is fatal.
void *xalloc_malloc(size_t n);
void *xalloc_calloc(size_t n, size_t size);
void *xalloc_realloc(void *p, size_t n);
void *grow_array(void *p, ptrdiff_t *count, ptrdiff_t min_incr, ptrdiff_t max, ptrdiff_t elem_size);

#endif
