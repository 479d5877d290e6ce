// node.cpp: value makers, reference counts, the free lists, wide forms and
// the conversions between text and numbers.
#include <array>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <malloc.h>
#include <sys/mman.h>

#include "values/node.h"
#include "values/msg.h"
#include "bignum/mpfr.h"
#include "values/vars.h"

NODE *Nnull_string;
NODE *node_free_head;

number_ops_t number_ops = {
	compare_numbers,
	format_value,
	string_to_number,
	make_number_node,
};

block_header free_block_lists[BLOCK_MAX] = {
	{nullptr, sizeof(NODE), "node"},
	{nullptr, sizeof(BUCKET), "bucket"},
	{nullptr, sizeof(mpfr_t), "mpfr"},
	{nullptr, sizeof(mpz_t), "mpz"},
};

// The C library's space class, fixed: the user's locale never decides.
static inline bool is_space_byte(unsigned char c)
{
	return c == ' ' || (c >= '\t' && c <= '\r');
}

static inline bool is_digit_byte(unsigned char c) { return c >= '0' && c <= '9'; }

static inline bool is_ascii_alpha(unsigned char c)
{
	return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

static inline int hex_value(unsigned char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	return -1;
}

// ---------------------------------------------------------------- free lists

void *more_blocks(int id)
{
	block_header &h = free_block_lists[id];
	size_t size = h.size;
	vorn_assert(size >= sizeof(block_item));
	enum { BLOCKCHUNK = 100 };
	char *freep = static_cast<char *>(emalloc(BLOCKCHUNK * size, "more_blocks", "freep"));
	char *np = freep;
	char *endp = freep + BLOCKCHUNK * size;
	for (;;) {
		char *next = np + size;
		if (next >= endp) {
			reinterpret_cast<block_item *>(np)->freep = nullptr;
			break;
		}
		reinterpret_cast<block_item *>(np)->freep = reinterpret_cast<block_item *>(next);
		np = next;
	}
	block_item *second = reinterpret_cast<block_item *>(freep)->freep;
	if (id == BLOCK_NODE)
		node_free_head = reinterpret_cast<NODE *>(second);
	else
		h.freep = second;
	return freep;
}

block_item *sized_free_lists[SIZED_MAX / SIZED_STEP + 1];

#ifndef __SANITIZE_ADDRESS__
enum : size_t { CHUNK = 64 * 1024, HUGE_CHUNK = 2 * 1024 * 1024, HUGE_AFTER = 8 * 1024 * 1024 };

// A chunk that is one huge page where the system gives them (each first
// touch of a small page is a fault of its own); nullptr if not.
static char *huge_chunk()
{
#ifdef MADV_HUGEPAGE
	void *m = mmap(nullptr, 2 * HUGE_CHUNK, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
	if (m == MAP_FAILED)
		return nullptr;
	char *p = static_cast<char *>(m);
	char *aligned = reinterpret_cast<char *>((reinterpret_cast<uintptr_t>(p) + HUGE_CHUNK - 1) & ~(HUGE_CHUNK - 1));
	if (aligned > p)
		munmap(p, aligned - p);
	munmap(aligned + HUGE_CHUNK, p + 2 * HUGE_CHUNK - (aligned + HUGE_CHUNK));
	madvise(aligned, HUGE_CHUNK, MADV_HUGEPAGE);
	return aligned;
#else
	return nullptr;
#endif
}

// Bytes cut from the current chunk; the tail of a chunk too short for the
// request is left unused. Past the first megabytes, chunks are huge pages.
static void *carve(size_t bytes)
{
	static char *cur, *end;
	static size_t carved;
	if (static_cast<size_t>(end - cur) < bytes) {
		if (carved >= HUGE_AFTER && (cur = huge_chunk()) != nullptr) {
			end = cur + HUGE_CHUNK;
		} else {
			cur = static_cast<char *>(emalloc(CHUNK, "more_blocks", "freep"));
			end = cur + CHUNK;
		}
		carved += static_cast<size_t>(end - cur);
	}
	void *p = cur;
	cur += bytes;
	return p;
}
#endif

void *more_sized_block(size_t size)
{
#ifndef __SANITIZE_ADDRESS__
	if (size <= SIZED_MAX) {
		size_t bytes = (size + SIZED_STEP - 1) / SIZED_STEP * SIZED_STEP;
		return carve(bytes < sizeof(block_item) ? sizeof(block_item) : bytes);
	}
#endif
	return emalloc(size, "more_blocks", "freep");
}

// An empty node list takes one node from the chunk the str buckets come
// from: the value node of a new element, made right after its bucket,
// then shares the bucket's cache lines.
NODE *pop_free_node_slow()
{
#ifndef __SANITIZE_ADDRESS__
	return static_cast<NODE *>(carve(sizeof(NODE)));
#else
	return static_cast<NODE *>(more_blocks(BLOCK_NODE));
#endif
}

// ---------------------------------------------------------------- makers

NODE *make_str_node(const char *s, size_t len, int options)
{
	NODE *r = pop_free_node();
	init_value_node(r, 0, mp_round_letter);
	r->flags = MALLOC | STRING | STRCUR;

	if ((options & TEXT_ADOPTED) != 0) {
		r->stptr = const_cast<char *>(s);
	} else {
		r->stptr = static_cast<char *>(emalloc(len + 1, "make_str_node", "r->stptr"));
		memcpy(r->stptr, s, len);
	}
	r->stptr[len] = '\0';
	r->stlen = len;

	if ((options & SCAN_ESCAPES) != 0) {
		char *src = r->stptr;
		char *end = r->stptr + len;
		char *dst = r->stptr;
		while (src < end) {
			if (*src != '\\') {
				*dst++ = *src++;
				continue;
			}
			const char *cur = src + 1;
			int c = decode_escape(&cur);
			if (c < 0) {
				if (do_lint())
					lintwarn("backslash string continuation is not portable");
				if ((options & DROP_BACKSLASH_NEWLINE) == 0)
					*dst++ = '\\';
			} else {
				*dst++ = static_cast<char>(c);
			}
			src = const_cast<char *>(cur);
		}
		size_t newlen = static_cast<size_t>(dst - r->stptr);
		r->stptr = static_cast<char *>(erealloc(r->stptr, newlen + 1, "make_str_node", "r->stptr"));
		r->stptr[newlen] = '\0';
		r->stlen = newlen;
	}
	return r;
}

void init_null_string()
{
	Nnull_string = make_string("", 0);
	Nnull_string->number = 0;
	Nnull_string->flags = MALLOC | STRING | STRCUR | NUMCUR | NUMBER;
}

NODE *r_dupnode(NODE *n)
{
	vorn_assert(n->type == Node_val);
	NODE *r;
	if ((n->flags & (MPZN | MPFN)) != 0) {
		r = mpg_copy_number(n);
		r->flags = n->flags;
		r->stptr = n->stptr;
		r->stlen = n->stlen;
		r->stfmt = n->stfmt;
		r->round_mode = n->round_mode;
		r->typed_re = n->typed_re;
		r->comment_type = n->comment_type;
	} else {
		r = pop_free_node();
		memcpy(static_cast<void *>(r), n, sizeof(NODE));
	}
	r->flags |= MALLOC;
	r->valref = 1;
	r->wstptr = nullptr;
	r->wstlen = 0;
	r->flags &= ~WSTRCUR;

	if ((n->flags & STRCUR) != 0) {
		r->stptr = static_cast<char *>(emalloc(n->stlen + 1, "r_dupnode", "r->stptr"));
		memcpy(r->stptr, n->stptr, n->stlen);
		r->stptr[n->stlen] = '\0';
		r->stlen = n->stlen;
		if ((n->flags & WSTRCUR) != 0) {
			r->wstptr = static_cast<wchar_t *>(emalloc((n->wstlen + 1) * sizeof(wchar_t), "r_dupnode", "r->wstptr"));
			memcpy(r->wstptr, n->wstptr, n->wstlen * sizeof(wchar_t));
			r->wstptr[n->wstlen] = L'\0';
			r->wstlen = n->wstlen;
			r->flags |= WSTRCUR;
		}
	}
	return r;
}

void unref_node(NODE *n)
{
	if ((n->flags & (MALLOC | STRCUR)) == (MALLOC | STRCUR))
		free(n->stptr);
	if ((n->flags & (MPFN | MPZN)) != 0)
		mpg_free_value(n);
	if ((n->flags & WSTRCUR) != 0 && n->wstptr != nullptr)
		free(n->wstptr);
	push_free_node(n);
}

// ---------------------------------------------------------------- wide forms

// Every byte is itself: what the C library answers in the C locale, so
// the table is asked of it only under another one.
static constinit std::array<int32_t, 256> btowc_cache = [] {
	std::array<int32_t, 256> t{};
	for (int i = 0; i < 256; i++)
		t[i] = i;
	return t;
}();

bool ctype_is_c_locale()
{
	const char *ctype = setlocale(LC_CTYPE, nullptr);
	return ctype == nullptr || strcmp(ctype, "C") == 0 || strcmp(ctype, "POSIX") == 0;
}

void init_byte_to_wide_cache()
{
	if (ctype_is_c_locale())
		return;
	for (int i = 0; i < 256; i++) {
		wint_t w = btowc(i);
		// Single-byte platform: a byte the C library does not map is itself.
		btowc_cache[i] = (w == WEOF) ? i : static_cast<int32_t>(w);
	}
}

NODE *str2wstr(NODE *n, size_t **map)
{
	vorn_assert((n->flags & (STRING | STRCUR)) != 0);
	if (n == Nnull_string || (n->flags & NULL_FIELD) != 0)
		return n;
	if ((n->flags & WSTRCUR) != 0) {
		if (map == nullptr)
			return n;
		r_free_wstr(n);
	}
	n->wstptr = static_cast<wchar_t *>(emalloc((n->stlen + 1) * sizeof(wchar_t), "str2wstr", "n->wstptr"));
	if (map != nullptr && n->stlen > 0)
		*map = static_cast<size_t *>(ezalloc(n->stlen * sizeof(size_t), "str2wstr", "*ptr"));
	const unsigned char *sp = reinterpret_cast<const unsigned char *>(n->stptr);
	for (size_t i = 0; i < n->stlen; i++) {
		n->wstptr[i] = static_cast<wchar_t>(btowc_cache[sp[i]]);
		if (map != nullptr && *map != nullptr)
			(*map)[i] = i;
	}
	n->wstptr[n->stlen] = L'\0';
	n->wstlen = n->stlen;
	n->flags |= WSTRCUR;
	return n;
}

NODE *wstr2str(NODE *n)
{
	vorn_assert(n->valref == 1);
	vorn_assert((n->flags & WSTRCUR) != 0);
	size_t cap = n->wstlen * MB_CUR_MAX + 1;
	char *newval = static_cast<char *>(emalloc(cap, "wstr2str", "newval"));
	char *cp = newval;
	mbstate_t mbs;
	memset(&mbs, 0, sizeof(mbs));
	for (size_t i = 0; i < n->wstlen; i++) {
		wchar_t wc = n->wstptr[i];
		if (wc >= 0 && wc < 256 && MB_CUR_MAX == 1) {
			*cp++ = static_cast<char>(wc);
			continue;
		}
		size_t r = wcrtomb(cp, wc, &mbs);
		if (r != static_cast<size_t>(-1))
			cp += r;
	}
	*cp = '\0';
	if ((n->flags & (MALLOC | STRCUR)) == (MALLOC | STRCUR))
		free(n->stptr);
	n->stptr = newval;
	n->stlen = static_cast<size_t>(cp - newval);
	return n;
}

void r_free_wstr(NODE *n)
{
	vorn_assert(n->type == Node_val);
	if ((n->flags & WSTRCUR) != 0) {
		vorn_assert(n->wstptr != nullptr);
		free(n->wstptr);
	}
	n->wstptr = nullptr;
	n->wstlen = 0;
	n->flags &= ~WSTRCUR;
}

template <bool Fold>
static const wchar_t *wide_search(const wchar_t *hs, size_t hlen, const wchar_t *nd, size_t nlen)
{
	if (hs == nullptr || nd == nullptr || hlen == 0 || nlen > hlen)
		return nullptr;
	for (size_t i = 0; i + nlen <= hlen; i++) {
		size_t j = 0;
		for (; j < nlen; j++) {
			wchar_t a = hs[i + j], b = nd[j];
			if (Fold) {
				a = static_cast<wchar_t>(towlower(static_cast<wint_t>(a)));
				b = static_cast<wchar_t>(towlower(static_cast<wint_t>(b)));
			}
			if (a != b)
				break;
		}
		if (j == nlen)
			return hs + i;
	}
	return nullptr;
}

const wchar_t *wide_strstr(const wchar_t *haystack, size_t hs_len, const wchar_t *needle, size_t needle_len)
{
	return wide_search<false>(haystack, hs_len, needle, needle_len);
}

const wchar_t *wide_strcasestr(const wchar_t *haystack, size_t hs_len, const wchar_t *needle, size_t needle_len)
{
	return wide_search<true>(haystack, hs_len, needle, needle_len);
}

// ---------------------------------------------------------------- text -> number

NODE *r_force_number(NODE *n)
{
	return number_ops.str2number(n);
}

// the NaN an invalid operation makes (its sign bit set), as "+nan" reads
static const AWKNUM nan_value = -std::numeric_limits<double>::quiet_NaN();
static const AWKNUM inf_value = std::numeric_limits<double>::infinity();

// [+-]digits[.digits] with at most 15 significant digits, exactly: the
// digits and the power of ten are both exact doubles, so one division
// rounds as strtod does. False for any other text.
static bool plain_decimal(const char *p, const char *end, double *out)
{
	bool neg = false;
	if (*p == '+' || *p == '-')
		neg = *p++ == '-';
	static const double pow10[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10,
					1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22 };
	uint64_t m = 0;
	int digits = 0, frac = 0;
	bool any = false, dot = false;
	for (; p < end; p++) {
		unsigned c = static_cast<unsigned char>(*p);
		if (c - '0' < 10) {
			any = true;
			if (m == 0 && c == '0') {
				if (dot)
					frac++;
				continue; // leading zeros are not significant
			}
			if (++digits > 15)
				return false;
			m = m * 10 + (c - '0');
			if (dot)
				frac++;
		} else if (c == '.' && !dot) {
			dot = true;
		} else {
			return false;
		}
	}
	if (!any || frac > 22)
		return false;
	double d = static_cast<double>(m) / pow10[frac];
	*out = neg ? -d : d;
	return true;
}

NODE *string_to_number(NODE *n)
{
	if ((n->flags & NUMCUR) != 0)
		return n;
	n->flags |= NUMCUR;
	n->number = 0;

	char *cp = n->stptr;
	char *cpend = n->stptr + n->stlen;
	while (cp < cpend && is_space_byte(static_cast<unsigned char>(*cp)))
		cp++;
	if (cp == cpend) {
		n->flags &= ~USER_INPUT;
		return n;
	}
	while (cpend > cp && is_space_byte(static_cast<unsigned char>(cpend[-1])))
		cpend--;

	if (!do_posix()) {
		if (is_ascii_alpha(static_cast<unsigned char>(*cp))) {
			n->flags &= ~USER_INPUT;
			return n;
		}
		if (cpend - cp == 4 && (*cp == '+' || *cp == '-')
		    && (strncasecmp(cp + 1, "inf", 3) == 0 || strncasecmp(cp + 1, "nan", 3) == 0)) {
			char buf[5];
			memcpy(buf, cp, 4);
			buf[4] = '\0';
			char *ep;
			double d = strtod(buf, &ep);
			if (ep == buf) {
				d = (cp[1] == 'i' || cp[1] == 'I') ? inf_value : nan_value;
				if (*cp == '-')
					d = -d;
			}
			n->number = d;
			goto is_number;
		}
		if (!do_non_decimal_data()) {
			const char *p = cp;
			if (*p == '+' || *p == '-')
				p++;
			if (cpend - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
				n->flags &= ~USER_INPUT;
				return n;
			}
		}
	}

	if (cpend - cp == 1) {
		if (is_digit_byte(static_cast<unsigned char>(*cp))) {
			n->number = *cp - '0';
			if (n->stlen == 1)
				n->flags |= NUMINT;
			goto is_number;
		}
		n->flags &= ~USER_INPUT;
		return n;
	}

	{
		char *ptr;
		errno = 0;
		size_t len = static_cast<size_t>(cpend - cp);
		if (do_non_decimal_data() && !do_traditional() && number_base(cp, len, true) != 10) {
			n->number = parse_nondecimal(cp, len, &ptr);
		} else if (!use_locale_numeric && plain_decimal(cp, cpend, &n->number)) {
			ptr = cpend;
		} else {
			char save = *cpend;
			*cpend = '\0';
			n->number = strtod(cp, &ptr);
			*cpend = save;
		}
		if (errno != 0 && errno != ERANGE) {
			n->number = 0;
			n->flags &= ~USER_INPUT;
			return n;
		}
		if (ptr != cpend) {
			n->flags &= ~USER_INPUT;
			return n;
		}
	}

is_number:
	if ((n->flags & USER_INPUT) != 0) {
		n->flags &= ~STRING;
		n->flags |= NUMBER;
	}
	return n;
}

int number_base(const char *text, size_t len, bool use_locale)
{
	char dec = '.';
	if (use_locale) {
		const char *dp = saved_locale_conventions.decimal_point;
		if (dp != nullptr && *dp != '\0')
			dec = *dp;
	}
	if (len <= 1 || text[0] != '0')
		return 10;
	if (text[1] == 'x' || text[1] == 'X')
		return 16;
	for (size_t i = 0; i < len; i++) {
		char c = text[i];
		if (c == dec || c == 'e' || c == 'E')
			return 10;
		if (!is_digit_byte(static_cast<unsigned char>(c)))
			break;
	}
	if (is_digit_byte(static_cast<unsigned char>(text[1])) && text[1] != '8' && text[1] != '9')
		return 8;
	return 10;
}

// ---------------------------------------------------------------- number -> text

int compare_numbers(const NODE *a, const NODE *b)
{
	return compare_double_values(a->number, b->number);
}

// Replaces n's text by `text` (len bytes, a new buffer we own).
static inline void set_text(NODE *n, char *text, size_t len)
{
	if ((n->flags & (MALLOC | STRCUR)) == (MALLOC | STRCUR))
		free(n->stptr);
	n->stptr = text;
	n->stlen = len;
}

static inline void finish_text(NODE *n)
{
	n->round_mode = mp_round_letter;
	n->flags |= STRCUR;
	free_wstr(n);
}

// The engine's text becomes n's; the engine's node goes back to the list.
static void adopt_engine_text(NODE *n, const char *format, size_t len, int stfmt)
{
	uint32_t saved = n->flags;
	NODE *r = format_val_with(format, len, n);
	vorn_assert(r != nullptr);
	n->flags = saved;
	set_text(n, r->stptr, r->stlen);
	n->stfmt = stfmt;
	push_free_node(r);
}

void set_number_text(NODE *n, const char *format, size_t len, int stfmt)
{
	adopt_engine_text(n, format, len, stfmt);
	finish_text(n);
}

NODE *set_nonfinite_text(NODE *n)
{
	// The node gets its own text, so the caller keeps owning just n.
	const char *t = format_nonfinite(n, 'g');
	size_t len = strlen(t);
	char *s = static_cast<char *>(emalloc(len + 1, "format_value", "s->stptr"));
	memcpy(s, t, len + 1);
	set_text(n, s, len);
	n->stfmt = -1;
	finish_text(n);
	return n;
}

// The text of an integer that fits 32 bits, written straight in decimal.
// A text buffer the node already owns is reused when it is big enough, so
// a variable that keeps getting new integers does not allocate each time.
enum { INT_TEXT_COPY = 16 };  // at most 11 characters and the zero byte

static void integer_text(NODE *n, int32_t num)
{
	// The digits end at buf + INT_TEXT_COPY, so that copying a fixed
	// INT_TEXT_COPY bytes from the first one stays inside buf: one vector
	// move instead of a call to memcpy.
	char buf[2 * INT_TEXT_COPY] = {};
	char *end = buf + INT_TEXT_COPY;
	char *p = end;
	uint32_t u = num < 0 ? 0u - static_cast<uint32_t>(num) : static_cast<uint32_t>(num);
	do {
		*--p = static_cast<char>('0' + u % 10);
		u /= 10;
	} while (u != 0);
	if (num < 0)
		*--p = '-';
	size_t len = static_cast<size_t>(end - p);
	n->stfmt = -1;
	if ((n->flags & INTIND) != 0) {
		n->flags &= ~(INTIND | NUMBER);
		n->flags |= STRING;
	}
	char *s;
	if ((n->flags & (MALLOC | STRCUR)) == (MALLOC | STRCUR) && n->stptr != nullptr
	    && malloc_usable_size(n->stptr) >= INT_TEXT_COPY) {
		s = n->stptr;
		n->stlen = len;
	} else {
		s = static_cast<char *>(emalloc(INT_TEXT_COPY, "format_val", "s->stptr"));
		set_text(n, s, len);
	}
	memcpy(s, p, INT_TEXT_COPY);
}

static NODE *format_val(const char *format, int index, NODE *n)
{
	double val = n->number;
	double ival = double_to_integer(val);

	if (ival != val) {
		if (index >= 0 && index < fmt_num) {
			adopt_engine_text(n, format, fmt_list[index]->stlen, index);
		} else {
			// a format not in fmt_list yet: never taken as current later
			adopt_engine_text(n, format, strlen(format), -2);
		}
	} else if (ival <= -2147483648.0 || ival >= 2147483647.0) {
		adopt_engine_text(n, "%.0f", 4, -1);
	} else {
		integer_text(n, double_to_int32(ival));
	}
	finish_text(n);
	return n;
}

NODE *format_value(const char *format, int index, NODE *n)
{
	// Most numbers made into text are integers of 32 bits: they need
	// neither the non-finite test nor the integer-part routine.
	double val = n->number;
	if (val > -2147483648.0 && val < 2147483647.0) {
		int32_t i = double_to_int32(val);
		if (static_cast<double>(i) == val) {
			integer_text(n, i);
			finish_text(n);
			return n;
		}
	}
	if (is_nonfinite(n))
		return set_nonfinite_text(n);
	return format_val(format, index, n);
}

NODE *r_format_val(const char *format, int index, NODE *n)
{
	// awk.h's force_string comes here; -M has its own format operation.
	if (number_ops.format != format_value)
		return number_ops.format(format, index, n);
	return format_value(format, index, n);
}

// ---------------------------------------------------------------- escapes

static bool warned_escape[256];
static bool warned_x_lint;

int decode_escape(const char **cursor)
{
	const unsigned char *p = reinterpret_cast<const unsigned char *>(*cursor);
	int c = *p++;
	int result;

	switch (c) {
	case '\0':
		// the cursor stays on the NUL
		return -1;
	case '\n':
		*cursor = reinterpret_cast<const char *>(p);
		return -2;
	case '"':
	case '\\':
		result = c;
		break;
	case 'a':
	case 'b':
	case 'f':
	case 'r':
		if (do_lint_old())
			warning("old awk does not support the `\\%c' escape sequence", c);
		result = c == 'a' ? 7 : c == 'b' ? 8 : c == 'f' ? 12 : 13;
		break;
	case 'n':
		result = 10;
		break;
	case 't':
		result = 9;
		break;
	case 'v':
		result = 11;
		break;
	case '0': case '1': case '2': case '3':
	case '4': case '5': case '6': case '7':
		result = c - '0';
		for (int i = 0; i < 2 && *p >= '0' && *p <= '7'; i++)
			result = result * 8 + (*p++ - '0');
		break;
	case 'x': {
		if (do_lint() && !warned_x_lint) {
			warned_x_lint = true;
			lintwarn("POSIX does not allow `\\x' escapes");
		}
		if (do_posix()) {
			result = 'x';
			break;
		}
		int h = hex_value(*p);
		if (h < 0) {
			warning("no hex digits in `\\x' escape sequence");
			result = 'x';
			break;
		}
		result = h;
		p++;
		h = hex_value(*p);
		if (h >= 0) {
			result = result * 16 + h;
			p++;
		}
		break;
	}
	default:
		if (!warned_escape[c]) {
			warned_escape[c] = true;
			warning("escape sequence `\\%c' treated as plain `%c'", c, c);
		}
		result = c;
		break;
	}
	*cursor = reinterpret_cast<const char *>(p);
	return result;
}

// ---------------------------------------------------------------- non-decimal text

// strtod over len bytes that need not end in a NUL: reads a private copy.
static double decimal_text(const char *str, size_t len, char **end)
{
	char small[64];
	char *copy = len < sizeof(small) ? small
		: static_cast<char *>(emalloc(len + 1, "parse_nondecimal", "copy"));
	memcpy(copy, str, len);
	copy[len] = '\0';
	char *stop;
	double d = strtod(copy, &stop);
	if (end != nullptr)
		*end = const_cast<char *>(str) + (stop - copy);
	if (copy != small)
		free(copy);
	return d;
}

double parse_nondecimal(const char *str, size_t len, char **end)
{
	if (len == 0 || str[0] != '0')
		return decimal_text(str, len, end);

	const char *p = str;
	const char *limit = str + len;
	double v = 0;
	if (len >= 2 && (str[1] == 'x' || str[1] == 'X')) {
		if (len == 2) {
			if (end != nullptr)
				*end = const_cast<char *>(str);
			return 0;
		}
		for (p = str + 2; p < limit; p++) {
			int c = static_cast<unsigned char>(*p), digit;
			if (c >= '0' && c <= '9')
				digit = c - '0';
			else if (c >= 'a' && c <= 'f')
				digit = c - 'a' + 10;
			else if (c >= 'A' && c <= 'F')
				digit = c - 'A' + 10;
			else
				break;
			v = v * 16 + digit;
		}
	} else {
		for (; p < limit && *p >= '0' && *p <= '9'; p++) {
			// an 8 or 9: not octal after all, the whole text is decimal
			if (*p == '8' || *p == '9')
				return decimal_text(str, len, end);
			v = v * 8 + (*p - '0');
		}
	}
	if (end != nullptr)
		*end = const_cast<char *>(p);
	return v;
}
