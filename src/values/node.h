// node.h: value nodes: makers, reference counts, the free lists, the shared
// empty string, wide forms, and the conversions between text and numbers.
// The core makers (make_str_node, make_number_node, r_dupnode, unref_node,
// r_force_number, r_format_val) are declared in awk.h beside the inline
// helpers that call them.
#ifndef VORN_VALUES_NODE_H
#define VORN_VALUES_NODE_H

#include <cmath>

#include "awk.h"

// ---------------------------------------------------------------- number_ops
// The four number operations; -M installs its own instance over these slots
// before any value is converted.
struct number_ops_t {
	int (*compare)(const NODE *a, const NODE *b);
	NODE *(*format)(const char *format, int index, NODE *n);
	NODE *(*str2number)(NODE *n);
	NODE *(*make_number)(AWKNUM x);
};
extern number_ops_t number_ops;

// The order of two doubles for comparisons: a NaN orders above every other
// number and equal to a NaN. The ordered cases come first, as they are the
// common ones.
inline int compare_double_values(double a, double b)
{
	if (a < b)
		return -1;
	if (a > b)
		return 1;
	if (a == b)
		return 0;
	return std::isnan(a) ? (std::isnan(b) ? 0 : 1) : -1;
}

// The double instance.
int compare_numbers(const NODE *a, const NODE *b);
// Gives n its text under the format; a non-finite number gets "+inf",
// "-inf", "+nan" or "-nan" (its own text, so the caller still owns n).
NODE *format_value(const char *format, int index, NODE *n);
NODE *string_to_number(NODE *n);

// A new number value of the run's kind (a double, or under -M a big number).
inline NODE *make_number(AWKNUM x) { return number_ops.make_number(x); }

// The end of both modes' format operation: n takes the engine's text of its
// number under `format` (len bytes), current for format index `stfmt`.
void set_number_text(NODE *n, const char *format, size_t len, int stfmt);
// n takes the text "+inf", "-inf", "+nan" or "-nan" of its number.
NODE *set_nonfinite_text(NODE *n);

inline NODE *ensure_number(NODE *n) { return force_number(n); }
inline NODE *ensure_string(NODE *n) { return force_string(n); }
inline NODE *force_string_with_format(NODE *n, const char *format, int index)
{
	return force_string_fmt(n, format, index);
}

// ---------------------------------------------------------------- makers

// The shared empty string: "" and 0 at once. Made once by main.
void init_null_string();

// ---------------------------------------------------------------- free lists
// Four fixed-size lists: value nodes, int array buckets, MPFR and GMP records.
// An item on a list keeps the next free item in its first word.
struct block_item {
	block_item *freep;
};

struct block_header {
	block_item *freep;
	size_t size;
	const char *name;
};

enum block_id { BLOCK_NODE = 0, BLOCK_BUCKET, BLOCK_MPFR, BLOCK_MPZ, BLOCK_MAX };

extern block_header free_block_lists[BLOCK_MAX];

// Allocates 100 items of the list's size, keeps 99 on the list, answers one.
void *more_blocks(int id);

inline void *get_block(block_id id)
{
	block_item *b = free_block_lists[id].freep;
	if (b == nullptr)
		return more_blocks(id);
	free_block_lists[id].freep = b->freep;
	return b;
}

inline void free_block(block_id id, void *p)
{
	block_item *i = static_cast<block_item *>(p);
	i->freep = free_block_lists[id].freep;
	free_block_lists[id].freep = i;
}

inline BUCKET *get_bucket() { return static_cast<BUCKET *>(get_block(BLOCK_BUCKET)); }
inline void free_bucket(BUCKET *b) { free_block(BLOCK_BUCKET, b); }

// Blocks of any size up to SIZED_MAX (the str kind's buckets): one free
// list per multiple of 8 bytes, refilled from large chunks and never given
// back, so a block costs no allocator header. Bigger sizes go to malloc.
// Under ASan every block is its own malloc, so overruns stay visible.
enum : size_t { SIZED_STEP = 8, SIZED_MAX = 256 };
extern block_item *sized_free_lists[SIZED_MAX / SIZED_STEP + 1];
void *more_sized_block(size_t size);

inline void *get_sized_block(size_t size)
{
#ifndef __SANITIZE_ADDRESS__
	if (size <= SIZED_MAX) {
		block_item *&head = sized_free_lists[(size + SIZED_STEP - 1) / SIZED_STEP];
		if (block_item *b = head) {
			head = b->freep;
			return b;
		}
	}
#endif
	return more_sized_block(size);
}

inline void free_sized_block(void *p, size_t size)
{
#ifndef __SANITIZE_ADDRESS__
	if (size <= SIZED_MAX) {
		block_item *&head = sized_free_lists[(size + SIZED_STEP - 1) / SIZED_STEP];
		block_item *i = static_cast<block_item *>(p);
		i->freep = head;
		head = i;
		return;
	}
#else
	(void) size;
#endif
	free(p);
}

// -M: a node keeps its big number in a record of its own (mpg_numbr or
// mpg_i points at it), so a plain node stays small. The record comes
// uninitialised; whoever releases the number clears it first.
inline mpfr_ptr new_mpfr_record() { return static_cast<mpfr_ptr>(get_block(BLOCK_MPFR)); }
inline mpz_ptr new_mpz_record() { return static_cast<mpz_ptr>(get_block(BLOCK_MPZ)); }
inline void free_mpfr_record(mpfr_ptr p) { free_block(BLOCK_MPFR, p); }
inline void free_mpz_record(mpz_ptr p) { free_block(BLOCK_MPZ, p); }

// A zeroed node from the node list. Cleared in two parts: the compiler turns
// one memset of the whole node into `rep stos`, slow to start for a call
// frame's every parameter; the two become a few vector stores.
inline NODE *get_zeroed_node()
{
	NODE *n = pop_free_node();
	char *p = reinterpret_cast<char *>(n);
	static_assert(sizeof(NODE) > 64, "node size");
	memset(p, 0, 64);
	memset(p + 64, 0, sizeof(NODE) - 64);
	return n;
}

// ---------------------------------------------------------------- wide forms
// Characters are single bytes here; the wide form exists for the code that
// asks for it and holds one wide character per byte.
void init_byte_to_wide_cache();
// Whether the character type in force is the C locale's, for which the
// byte tables are known at compile time.
bool ctype_is_c_locale();
NODE *str2wstr(NODE *n, size_t **map);
NODE *wstr2str(NODE *n);
void r_free_wstr(NODE *n);
inline void free_wstr(NODE *n)
{
	if ((n->flags & WSTRCUR) != 0)
		r_free_wstr(n);
}
const wchar_t *wide_strstr(const wchar_t *haystack, size_t hs_len, const wchar_t *needle, size_t needle_len);
const wchar_t *wide_strcasestr(const wchar_t *haystack, size_t hs_len, const wchar_t *needle, size_t needle_len);

// ---------------------------------------------------------------- conversions

// Numbers become text through the one formatting engine; these three are
// its (interp/format.cpp), declared here for the conversions to call up.
// The one-argument form the CONVFMT/OFMT conversion uses: formats the
// number `n` with the format text `fmt` of `len` bytes; a new string value.
NODE *format_val_with(const char *fmt, size_t len, NODE *n);
// Infinity or NaN (never for a big integer).
bool is_nonfinite(const NODE *n);
// "+inf", "-inf", "+nan", "-nan" (upper case for an upper-case conversion
// letter), or nullptr for a finite value.
const char *format_nonfinite(const NODE *n, int letter);

// After a backslash: the character code, -1 when the text ended (cursor left
// on the NUL), -2 for a backslash-newline. Advances the cursor.
int decode_escape(const char **cursor);

// 8, 10 or 16 for a numeric text.
int number_base(const char *text, size_t len, bool use_locale);
// Hexadecimal and octal text (decimal through strtod); *end, when given,
// receives the first unread character.
double parse_nondecimal(const char *str, size_t len, char **end);
// Truncation toward zero on a double (floor for d >= 0, else ceil); NaN,
// infinities and -0 stay. Exact without a call into the math library:
// from 2^52 on every double is already integral.
inline double double_to_integer(double d)
{
	if (!(std::fabs(d) < 0x1p52))
		return d;
	return std::copysign(static_cast<double>(static_cast<int64_t>(d)), d);
}

#endif
