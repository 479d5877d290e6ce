// dfa_internal.h: what the three parts of the DFA matcher share: tokens,
// byte sets, position sets, states and the matcher object itself.
// dfa_parse.cpp reads patterns into postfix tokens, dfa_analyze.cpp turns
// them into follow sets, dfa.cpp builds states and runs the automaton.
#ifndef VORN_DFA_INTERNAL_H
#define VORN_DFA_INTERNAL_H

#include <cstring>

#include "regex/dfa.h"

typedef int32_t token;
typedef int32_t state_num;

// Tokens: 0..255 match that byte; below 0 the end of a pattern.
enum : token {
	ENDMARK = -1,
	EPSILON = 256,
	OPTIONAL,
	STAR,
	PLUS,
	INTERVAL,
	CONCAT,
	ALTERNATE,
	LPAREN,
	RPAREN,
	WIDECHAR,
	MB_ANYCHAR,
	START,
	LINE_START,
	LINE_END,
	WORD_START,
	WORD_END,
	WORD_EDGE,
	NOT_WORD_EDGE,
	BACK_REFERENCE,
	MB_SET,
	CHARSET, // CHARSET + k matches the bytes of class k
};

// Contexts of a byte, or of the place between two bytes.
enum : unsigned {
	CONTEXT_OTHER = 1,
	CONTEXT_LETTER = 2,
	CONTEXT_NEWLINE = 4,
	CONTEXT_ANY = 7,
};

// Constraints: for each next context (newline: bits 6-8, letter: 3-5,
// other: 0-2) the previous contexts (other, letter, newline from the
// lowest bit) in which a transition may be taken.
enum : unsigned {
	CONSTRAINT_NONE = 0777,
	CONSTRAINT_LINE_START = 0444,
	CONSTRAINT_LINE_END = 0700,
	CONSTRAINT_WORD_START = 0050,
	CONSTRAINT_WORD_END = 0202,
	CONSTRAINT_WORD_EDGE = 0252,
	CONSTRAINT_NOT_WORD_EDGE = 0525,
};

inline bool constraint_succeeds(unsigned c, unsigned prev, unsigned next)
{
	unsigned allowed = ((next & CONTEXT_NEWLINE) != 0 ? c >> 6 : 0) | ((next & CONTEXT_LETTER) != 0 ? c >> 3 : 0)
			   | ((next & CONTEXT_OTHER) != 0 ? c : 0);
	return (allowed & prev & 7) != 0;
}
inline bool depends_on_newline(unsigned c) { return ((c ^ (c >> 2)) & 0111) != 0; }
inline bool depends_on_letter(unsigned c) { return ((c ^ (c >> 1)) & 0111) != 0; }

// A set of bytes: bit b of word b / 32.
struct byte_set {
	uint32_t w[8];
};

inline bool set_has(const byte_set &s, unsigned b) { return (s.w[b >> 5] >> (b & 31) & 1) != 0; }
inline void set_add(byte_set &s, unsigned b) { s.w[b >> 5] |= 1u << (b & 31); }
inline void set_del(byte_set &s, unsigned b) { s.w[b >> 5] &= ~(1u << (b & 31)); }
inline bool set_empty(const byte_set &s)
{
	uint32_t any = 0;
	for (uint32_t w : s.w)
		any |= w;
	return any == 0;
}
inline bool set_equal(const byte_set &a, const byte_set &b) { return memcmp(a.w, b.w, sizeof a.w) == 0; }

struct posset_entry {
	int32_t index;
	unsigned constraint;
};

// Sorted by index, no index twice.
struct posset {
	posset_entry *elems;
	ptrdiff_t count;
	ptrdiff_t alloc;
};

struct dfa_state {
	uint32_t hash;       // XOR of index + constraint over the positions
	posset elems;
	unsigned char context; // contexts of the byte before the state
	uint16_t constraint; // end constraints that can hold here; non-zero accepts
	token first_end;
};

struct syntax_settings {
	unsigned long syntax_word;
	bool syntax_set;
	bool fold_case;
	bool anchored;
	unsigned char eol_byte;
	unsigned char byte_context[256];
	bool never_trailing[256];
	byte_set word_letters;
	byte_set newline_bytes;
	// With fold_case the pattern is read through the same case table the C
	// library gets, and a text byte matches when its folded form would.
	unsigned char fold[256];
};

typedef char *(*dfa_search_fn)(dfa_matcher *d, const char *begin, char *end, bool allow_nl, ptrdiff_t *count,
			       bool *backref);

// How an initial state passes over the bytes that lead back to it.
enum : unsigned char {
	SKIP_UNKNOWN, // table not complete yet
	SKIP_TABLE,   // byte by byte through the table
	SKIP_BYTE,    // only bytes[0] leaves
	SKIP_BYTES,   // only two or three bytes leave
	SKIP_RANGE,   // only the bytes from bytes[0] to bytes[1] leave
	SKIP_ALL,     // nothing before the end leaves
};

struct skip_plan {
	unsigned char kind;
	unsigned char bytes[3];
	// each of bytes[0..2] in 16 bytes (for a range: bytes[0], and the width)
	alignas(16) unsigned char wide[3][16];
};

// Above these the pattern is left to the C library: interval copies make the
// token list and the follow sets grow without bound.
enum : ptrdiff_t {
	DFA_MAX_TOKENS = 1 << 16,
	DFA_MAX_POSITIONS = 4096,
	DFA_MAX_FOLLOW_WORK = 1 << 17,
};

struct dfa_matcher {
	// syntax
	syntax_settings syntax;

	// classes
	byte_set *classes;
	ptrdiff_t class_count, class_alloc;
	ptrdiff_t dot_class;

	// lexer and parser
	const unsigned char *lex_ptr;
	ptrdiff_t lex_left;
	token last_token;
	int paren_depth;
	int min_count, max_count;
	int32_t wide_token;
	int char_length;
	bool last_starts;
	token current_token;
	ptrdiff_t nesting;
	token *tokens;
	ptrdiff_t token_count, token_alloc;
	ptrdiff_t max_depth;
	ptrdiff_t leaf_count;
	int pattern_count;
	bool fast;
	bool too_big;        // past one of the DFA_MAX bounds
	bool left_to_library; // read otherwise by the C library (see the parser and the analysis)

	// analysis
	bool search;
	posset *follows;
	unsigned *follow_marks; // per token, zero between uses (see build_state_transitions)
	int *position_constraints;
	unsigned char *separates;

	// states and tables
	dfa_matcher *superset;
	dfa_state *states;
	ptrdiff_t state_count, state_alloc;
	state_num *state_index; // open hash of the states by hash value, -1 free
	ptrdiff_t index_size;
	ptrdiff_t table_alloc, table_count, initial_count;
	state_num **transitions;        // two null slots before slot 0
	state_num **accept_transitions; // likewise
	unsigned char *accept_contexts;
	state_num *newline_transitions;
	state_num start_not_bol;
	skip_plan skips[3]; // per initial state

	// set up by dfa_setup_syntax, beyond the syntax settings
	dfa_search_fn matcher;
	bool simple_locale;
	localeinfo locale;
};

// dfa_parse.cpp
void dfa_parse(const char *text, size_t length, dfa_matcher *d);
ptrdiff_t charclass_index(dfa_matcher *d, const byte_set &s);
void addtok(dfa_matcher *d, token t);

// dfa_analyze.cpp
void compute_follow_sets(dfa_matcher *d, bool searchflag);
[[noreturn]] void xalloc_failed();
void posset_alloc(posset *s, ptrdiff_t n);
void posset_insert(posset_entry e, posset *s);
void posset_append(posset_entry e, posset *s);
void posset_copy(const posset *from, posset *to);
void posset_merge(const posset *s1, const posset *s2, unsigned mask, posset *result);

// dfa.cpp
state_num state_lookup_or_add(dfa_matcher *d, const posset *s, unsigned context);
char *match_singlebyte(dfa_matcher *d, const char *begin, char *end, bool allow_nl, ptrdiff_t *count, bool *backref);
// "Maybe": sets the back-reference flag so that the C library decides.
char *match_unsupported(dfa_matcher *d, const char *begin, char *end, bool allow_nl, ptrdiff_t *count, bool *backref);

#endif
