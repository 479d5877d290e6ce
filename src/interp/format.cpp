// format.cpp: the printf engine. Flags, widths, precisions and argument
// numbers are parsed here and integers are rendered here; floating-point
// conversions go to the C library with a format built from the parsed
// flags only.
#include "interp/format.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <algorithm>
#include <bit>
#include <cmath>
#include <csignal>

#include <sys/uio.h>
#include <unistd.h>

#include "interp/interpret.h"
#include "interp/eval.h"
#include "bignum/mpfr.h"
#include "values/vars.h"
#include "values/node.h"
#include "io/field.h"
#include "io/io.h"
#include "io/stdio_buffer.h"
#include "values/msg.h"

namespace {

// The output text may not outgrow what the C library can report as a
// length; asking for more fails like any other allocation.
constexpr size_t OBUF_LIMIT = static_cast<size_t>(INT_MAX) + 1;
constexpr int64_t FIELD_MAX = INT_MAX;

struct obuf {
	char *buf;
	size_t size;
	size_t len;
	bool local = false; // buf is the caller's stack array, not ours to free

	size_t room() const { return size - len - 1; }
};

VORN_NORETURN void obuf_too_big(size_t want)
{
	fatal("%s:%d:%s: %s: can't reallocate %ld bytes of memory (%s)", __FILE_NAME__, __LINE__,
	      "format_tree", "obuf", static_cast<long>(want), strerror(ENOMEM));
}

void obuf_resize(obuf &o, size_t newsize)
{
	if (o.local) {
		// the first move off the stack fails as a growth does
		char *p = newsize - 1 < alloc_request_limit || alloc_size_allowed(newsize)
			? static_cast<char *>(malloc(newsize)) : nullptr;
		if (p == nullptr)
			obuf_too_big(newsize);
		memcpy(p, o.buf, o.len);
		o.buf = p;
		o.local = false;
	} else {
		o.buf = static_cast<char *>(erealloc(o.buf, newsize, "format_tree", "obuf"));
	}
	o.size = newsize;
}

// Room for `n` more bytes, doubling as often as needed.
void obuf_need(obuf &o, size_t n)
{
	if (n <= o.room())
		return;
	if (n >= OBUF_LIMIT - o.len)
		obuf_too_big(o.len + n + 1);
	size_t sz = o.size;
	while (n > sz - o.len - 1)
		sz *= 2;
	if (sz > OBUF_LIMIT)
		sz = OBUF_LIMIT;
	obuf_resize(o, sz);
}

inline void obuf_add(obuf &o, const char *s, size_t n)
{
	if (n == 0)
		return;
	if (n > o.room())
		obuf_need(o, n);
	memcpy(o.buf + o.len, s, n);
	o.len += n;
}

inline void obuf_fill(obuf &o, char c, size_t n)
{
	if (n == 0)
		return;
	if (n > o.room())
		obuf_need(o, n);
	memset(o.buf + o.len, c, n);
	o.len += n;
}

// A small text built up in place: integer digits, grouped digits, the
// "%.0f" rendering of big integral values.
struct textbuf {
	char local[128];
	char *p = local;
	size_t size = sizeof local;
	size_t len = 0;

	~textbuf()
	{
		if (p != local)
			free(p);
	}
	void need(size_t n)
	{
		if (len + n <= size)
			return;
		size_t sz = size;
		while (len + n > sz)
			sz *= 2;
		char *q = static_cast<char *>(emalloc(sz, "format_tree", "cpbuf"));
		memcpy(q, p, len);
		if (p != local)
			free(p);
		p = q;
		size = sz;
	}
	void add(const char *s, size_t n)
	{
		need(n);
		memcpy(p + len, s, n);
		len += n;
	}
};

enum digit_target { T_NONE, T_WIDTH, T_PREC };

// Everything one conversion specification sets.
struct spec {
	int64_t fw = 0;
	int64_t prec = 0;
	bool have_prec = false;
	char signchar = 0;
	bool lj = false;
	bool alt = false;
	bool zero_fill = false;
	bool quote = false;
	bool h_flag = false, l_flag = false, L_flag = false;
	bool magic_posix = false;
	long argnum = 0;
	digit_target target = T_WIDTH;

	bool prec_given() const { return have_prec && prec >= 0; }
};

struct format_state {
	const char *fmt;
	size_t fmtlen;
	NODE **args;
	long nargs;
	long cur_arg = 1;
	bool used_dollar = false;
	obuf &out;

	format_state(const char *f, size_t len, NODE **a, long n, obuf &o)
		: fmt(f), fmtlen(len), args(a), nargs(n), out(o)
	{
	}
};

inline bool is_digit(int c) { return c >= '0' && c <= '9'; }

inline int64_t clamp_field(int64_t v) { return v > FIELD_MAX ? FIELD_MAX : v; }

// Numbers being converted by their own CONVFMT/OFMT right now: a %s of
// such a number inside that format would convert it again forever.
struct converting {
	const NODE *n;
	const converting *up;
};
const converting *converting_now = nullptr;

bool being_converted(const NODE *n)
{
	for (const converting *c = converting_now; c != nullptr; c = c->up)
		if (c->n == n)
			return true;
	return false;
}

VORN_NORETURN void not_enough(const format_state &st, const char *at)
{
	size_t shown = strnlen(st.fmt, st.fmtlen);
	size_t off = static_cast<size_t>(at - st.fmt) + 1; // +1 for the backquote
	if (shown > INT_MAX)
		shown = INT_MAX;
	if (off > INT_MAX)
		off = INT_MAX;
	fatal("not enough arguments to satisfy format string\n\t`%.*s'\n\t%*s%s",
	      static_cast<int>(shown), st.fmt, static_cast<int>(off), "", "^ ran out for this one");
}

NODE *take_arg(format_state &st, const spec &sp, const char *at)
{
	if (sp.argnum > 0) {
		if (st.cur_arg > 1)
			fatal("must use `count$' on all formats or none");
		return st.args[sp.argnum];
	}
	if (st.used_dollar)
		fatal("must use `count$' on all formats or none");
	if (st.cur_arg >= st.nargs)
		not_enough(st, at);
	return st.args[st.cur_arg++];
}

// The field: [at_once] [fill] pre, zeros, body [blanks]; `width` counts
// everything after `at_once`.
void put_field(obuf &o, int64_t width, const char *at_once, size_t alen,
               const char *pre, size_t plen, int64_t zeros,
               const char *body, size_t blen, char fill, bool lj)
{
	int64_t text = static_cast<int64_t>(plen) + zeros + static_cast<int64_t>(blen);
	int64_t pad = width > text ? width - text : 0;
	uint64_t total = alen + static_cast<uint64_t>(pad) + static_cast<uint64_t>(text);
	if (total >= OBUF_LIMIT)
		obuf_too_big(o.len + total + 1);
	obuf_need(o, static_cast<size_t>(total));
	obuf_add(o, at_once, alen);
	if (!lj)
		obuf_fill(o, fill, static_cast<size_t>(pad));
	obuf_add(o, pre, plen);
	obuf_fill(o, '0', static_cast<size_t>(zeros));
	obuf_add(o, body, blen);
	if (lj)
		obuf_fill(o, ' ', static_cast<size_t>(pad));
}

// Digits of `v` in `base`, into `tb`, high digit first.
void put_digits(textbuf &tb, uint64_t v, unsigned base, const char *digits)
{
	char tmp[72];
	char *e = tmp + sizeof tmp;
	char *q = e;
	do {
		*--q = digits[v % base];
		v /= base;
	} while (v != 0);
	tb.add(q, static_cast<size_t>(e - q));
}

// The locale's digit grouping over the plain digits in `tb`.
void group_digits(textbuf &tb)
{
	const lconv &lc = saved_locale_conventions;
	const char *sep = lc.thousands_sep;
	if (sep == nullptr || *sep == '\0' || lc.grouping == nullptr)
		return;
	const char *grouping = lc.grouping;
	size_t seplen = strlen(sep);
	textbuf out;
	// walk from the right, collecting groups
	size_t n = tb.len;
	// at most one separator per digit
	out.need(n + n * seplen);
	char *e = out.p + out.size;
	char *q = e;
	int cur = static_cast<unsigned char>(*grouping);
	int in_group = 0;
	bool grouping_on = cur > 0 && cur != CHAR_MAX;
	for (size_t i = n; i-- > 0;) {
		*--q = tb.p[i];
		in_group++;
		if (grouping_on && in_group == cur && i > 0) {
			q -= seplen;
			memcpy(q, sep, seplen);
			in_group = 0;
			if (grouping[1] != '\0') {
				grouping++;
				int next = static_cast<unsigned char>(*grouping);
				if (next == CHAR_MAX)
					grouping_on = false;
				else
					cur = next;
			}
		}
	}
	size_t len = static_cast<size_t>(e - q);
	tb.len = 0;
	tb.add(q, len);
}

// A number as the library gets it: a double, a big integer or a big float.
struct libnum {
	enum { DOUBLE, MPZ, MPFR } kind;
	double d;
	mpz_srcptr z;
	mpfr_srcptr f;
};

inline libnum lib_double(double d) { return { libnum::DOUBLE, d, nullptr, nullptr }; }
inline libnum lib_mpz(mpz_srcptr z) { return { libnum::MPZ, 0, z, nullptr }; }
inline libnum lib_mpfr(mpfr_srcptr f) { return { libnum::MPFR, 0, nullptr, f }; }

// How many digits after the point (%f) or after the first digit (%e) an
// MPFR number's exact decimal expansion needs at most; past them it has
// only zeros, and at least one is asked for, so the text has its point.
int64_t exact_digits(mpfr_srcptr x, int letter)
{
	if (mpfr_zero_p(x))
		return 1;
	int64_t p = mpfr_get_prec(x), k = mpfr_get_exp(x) - p;   // x = m * 2^k, m of p bits
	if (letter == 'f' || letter == 'F')
		return std::max<int64_t>(1, -k);
	return p + (k < 0 ? -k : k);
}

// Puts `zeros` zeros after the digits of the rendering at o.buf + start
// (before the exponent of %e), then fills it to the field width.
void add_exact_zeros(obuf &o, size_t start, const spec &sp, int letter, int64_t zeros, int64_t fw)
{
	auto insert = [&o](size_t at, size_t n, char c) {
		obuf_need(o, n);
		memmove(o.buf + at + n, o.buf + at, o.len - at);
		memset(o.buf + at, c, n);
		o.len += n;
	};
	size_t at = o.len;
	if (letter == 'e' || letter == 'E')
		do
			at--;
		while (at > start && o.buf[at] != letter);
	insert(at, static_cast<size_t>(zeros), '0');
	size_t len = o.len - start;
	if (fw <= static_cast<int64_t>(len))
		return;
	size_t fill = static_cast<size_t>(fw) - len;
	if (sp.lj)
		insert(o.len, fill, ' ');
	else if (sp.zero_fill)
		insert(start + (o.buf[start] == '-' || o.buf[start] == '+' || o.buf[start] == ' ' ? 1 : 0), fill, '0');
	else
		insert(start, fill, ' ');
}

// The library's rendering of a number with the parsed flags.
void library_format(obuf &o, const spec &sp, int letter, const libnum &v)
{
	int64_t fw = clamp_field(sp.fw);
	bool with_prec;
	if (v.kind == libnum::DOUBLE)
		with_prec = sp.prec_given() || (letter != 'a' && letter != 'A');
	else
		with_prec = v.kind == libnum::MPFR || sp.prec_given();
	int64_t prec = sp.prec_given() ? clamp_field(sp.prec) : 6;
	// A double has at most 767 significant digits, and %g drops the zeros
	// after them: a larger precision gives the same text, and would only
	// make the C library take a work buffer of its size.
	if (v.kind == libnum::DOUBLE && !sp.alt && (letter == 'g' || letter == 'G') && prec > 800)
		prec = 800;

	// MPFR works far longer than linearly over a long %f or %e; the digits
	// past the exact expansion are zeros, added here
	int64_t zeros = 0;
	if (v.kind == libnum::MPFR && prec > 4096
	    && (letter == 'f' || letter == 'F' || letter == 'e' || letter == 'E')) {
		int64_t exact = exact_digits(v.f, letter);
		if (prec > exact + 64)
			zeros = prec - exact;
	}

	uint64_t want = static_cast<uint64_t>(fw) + static_cast<uint64_t>(with_prec ? prec : 0) + 11;
	if (want >= o.room() && o.len + want + 1 < OBUF_LIMIT)
		obuf_resize(o, o.size + static_cast<size_t>(want) - o.room());

	char f[16];
	char *p = f;
	*p++ = '%';
	if (sp.lj && zeros == 0)
		*p++ = '-';
	if (sp.signchar != 0)
		*p++ = sp.signchar;
	if (sp.alt)
		*p++ = '#';
	if (sp.zero_fill && zeros == 0)
		*p++ = '0';
	if (sp.quote)
		*p++ = '\'';
	*p++ = '*';
	if (with_prec) {
		*p++ = '.';
		*p++ = '*';
	}
	if (v.kind == libnum::MPZ) {
		*p++ = 'Z';
	} else if (v.kind == libnum::MPFR) {
		*p++ = 'R';
		*p++ = '*';
	}
	*p++ = static_cast<char>(letter);
	*p = '\0';

	// the C library takes minutes over a field it cannot report anyway
	uint64_t least = static_cast<uint64_t>(fw);
	if (with_prec && (letter == 'f' || letter == 'F' || letter == 'e' || letter == 'E' || letter == 'a'
	                  || letter == 'A' || letter == 'd' || letter == 'i' || letter == 'o' || letter == 'u'
	                  || letter == 'x' || letter == 'X' || (sp.alt && (letter == 'g' || letter == 'G'))))
		least = std::max(least, static_cast<uint64_t>(prec) + 1);
	// nor over a field no allocation could hold
	if (o.len + least + 1 > OBUF_LIMIT || (least > 65536 && !alloc_size_allowed(o.len + least + 1)))
		obuf_too_big(o.len + least + 1);

	int ifw = zeros == 0 ? static_cast<int>(fw) : 0;
	int iprec = static_cast<int>(prec - zeros);
	size_t start = o.len;
	bool switch_locale = sp.quote && !use_locale_numeric;
	if (switch_locale)
		setlocale(LC_NUMERIC, "");
	for (;;) {
		char *dst = o.buf + o.len;
		size_t avail = o.room() + 1;
		int r;
		switch (v.kind) {
		case libnum::DOUBLE:
			r = with_prec ? snprintf(dst, avail, f, ifw, iprec, v.d) : snprintf(dst, avail, f, ifw, v.d);
			break;
		case libnum::MPZ:
			r = with_prec ? mpfr_snprintf(dst, avail, f, ifw, iprec, v.z) : mpfr_snprintf(dst, avail, f, ifw, v.z);
			break;
		default:
			r = mpfr_snprintf(dst, avail, f, ifw, iprec, mp_rounding(), v.f);
			break;
		}
		if (r < 0) {
			if (switch_locale)
				setlocale(LC_NUMERIC, "C");
			obuf_too_big(o.len + static_cast<size_t>(want) + 1);
		}
		if (static_cast<size_t>(r) <= o.room()) {
			o.len += static_cast<size_t>(r);
			break;
		}
		obuf_need(o, static_cast<size_t>(r));
	}
	if (switch_locale)
		setlocale(LC_NUMERIC, "C");
	if (zeros > 0)
		add_exact_zeros(o, start, sp, letter, zeros, fw);
}

bool is_float_letter(int c)
{
	switch (c) {
	case 'a': case 'A': case 'e': case 'E': case 'f': case 'F': case 'g': case 'G':
		return true;
	default:
		return false;
	}
}

inline bool is_big(const NODE *n) { return (n->flags & (MPFN | MPZN)) != 0; }

// Infinities, NaNs and integers too big for their conversion.
void out_of_range(obuf &o, spec sp, int letter, NODE *arg)
{
	const char *text = format_nonfinite(arg, letter);
	bool posix_way = do_posix() || sp.magic_posix;
	if (!posix_way && text != nullptr) {
		if (do_lint())
			lintwarn("[s]printf: value %s is out of range for `%%%c' format", text, letter);
		obuf_add(o, text, strlen(text));
		return;
	}
	if (do_lint() && !posix_way)
		lintwarn("[s]printf: value %g is out of range for `%%%c' format", value_double(arg), letter);
	if (!is_float_letter(letter))
		letter = 'g';
	if (!sp.prec_given()) {
		sp.prec = 6;
		sp.have_prec = true;
	}
	if ((arg->flags & MPFN) != 0)
		library_format(o, sp, letter, lib_mpfr(arg->mpg_numbr));
	else
		library_format(o, sp, letter, lib_double(arg->number));
}

// Fill rule of the integer conversions.
inline bool integer_zero_fill(const spec &sp)
{
	return !sp.lj && ((sp.zero_fill && !sp.prec_given()) || (sp.fw == 0 && sp.prec_given()));
}

inline char integer_fill(const spec &sp) { return integer_zero_fill(sp) ? '0' : ' '; }

// A big integer, or a big float cut to one, through the library's "Z".
void big_integer(obuf &o, spec sp, int letter, NODE *arg)
{
	sp.zero_fill = integer_zero_fill(sp);
	if ((arg->flags & MPFN) != 0) {
		mpz_t z;
		mpz_init(z);
		mpfr_get_z(z, arg->mpg_numbr, MPFR_RNDZ);
		library_format(o, sp, letter, lib_mpz(z));
		mpz_clear(z);
	} else {
		library_format(o, sp, letter, lib_mpz(arg->mpg_i));
	}
}

void convert_signed(obuf &o, const spec &sp, int letter, NODE *arg)
{
	arg = force_number(arg);
	if (is_nonfinite(arg)) {
		out_of_range(o, sp, letter, arg);
		return;
	}
	if (is_big(arg)) {
		big_integer(o, sp, letter, arg);
		return;
	}
	double v = double_to_integer(arg->number);
	bool hp = sp.prec_given();
	int64_t fw = clamp_field(sp.fw);
	int64_t prec = hp ? clamp_field(sp.prec) : 0;
	if (hp && prec == 0 && v == 0) {
		put_field(o, fw, nullptr, 0, nullptr, 0, 0, nullptr, 0, ' ', sp.lj);
		return;
	}
	bool neg = v < 0;
	if (neg)
		v = -v;
	if (v == 0)
		v = 0; // no negative zero

	textbuf tb;
	if (v < 9223372036854775808.0) {
		// the same digits "%.0f" gives, without the library
		put_digits(tb, static_cast<uint64_t>(v), 10, "0123456789");
	} else {
		int r = snprintf(tb.p, tb.size, "%.0f", v);
		if (r >= static_cast<int>(tb.size)) {
			tb.need(static_cast<size_t>(r) + 1);
			r = snprintf(tb.p, tb.size, "%.0f", v);
		}
		if (r < 1) {
			out_of_range(o, sp, letter, arg);
			return;
		}
		tb.len = static_cast<size_t>(r);
	}
	if (sp.quote)
		group_digits(tb);

	int64_t zeros = hp && prec > static_cast<int64_t>(tb.len) ? prec - static_cast<int64_t>(tb.len) : 0;
	char signbuf = neg ? '-' : sp.signchar;
	size_t plen = signbuf != 0 ? 1 : 0;
	char fill = integer_fill(sp);
	int64_t width = fw > prec ? fw : prec;
	int64_t text = static_cast<int64_t>(plen) + zeros + static_cast<int64_t>(tb.len);
	if (width > text && !sp.lj && fill == '0' && plen != 0)
		put_field(o, width - 1, &signbuf, 1, nullptr, 0, zeros, tb.p, tb.len, fill, sp.lj);
	else
		put_field(o, width, nullptr, 0, &signbuf, plen, zeros, tb.p, tb.len, fill, sp.lj);
}

// The engine's own digits of a 64-bit value for o, u, x and X.
void render_unsigned(obuf &o, const spec &sp, int letter, uint64_t uval, bool zero)
{
	bool hp = sp.prec_given();
	int64_t fw = clamp_field(sp.fw);
	int64_t prec = hp ? clamp_field(sp.prec) : 0;
	if (!sp.alt && hp && prec == 0 && zero) {
		put_field(o, fw, nullptr, 0, nullptr, 0, 0, nullptr, 0, ' ', sp.lj);
		return;
	}
	unsigned base = letter == 'o' ? 8 : letter == 'u' ? 10 : 16;
	const char *digits = letter == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
	char fill = integer_fill(sp);
	textbuf tb;
	put_digits(tb, uval, base, digits);
	if (base == 10 && sp.quote)
		group_digits(tb);
	int64_t zeros = hp && prec > static_cast<int64_t>(tb.len) ? prec - static_cast<int64_t>(tb.len) : 0;

	char pre[2];
	size_t plen = 0;
	if (sp.alt && uval != 0) {
		if (base == 16) {
			pre[0] = '0';
			pre[1] = static_cast<char>(letter);
			plen = 2;
		} else if (base == 8) {
			pre[0] = '0';
			plen = 1;
		}
	}
	int64_t width = fw > prec ? fw : prec;
	if (base == 16 && plen == 2 && fill == '0')
		put_field(o, width - 2, pre, 2, nullptr, 0, zeros, tb.p, tb.len, fill, sp.lj);
	else
		put_field(o, width, nullptr, 0, pre, plen, zeros, tb.p, tb.len, fill, sp.lj);
}

// A big float at or below zero for o, u, x and X.
void big_float_unsigned(obuf &o, spec sp, int letter, mpfr_srcptr f)
{
	if (!mpfr_fits_intmax_p(f, MPFR_RNDZ)) {
		if (!sp.prec_given()) {
			sp.prec = 6;
			sp.have_prec = true;
		}
		library_format(o, sp, 'g', lib_mpfr(f));
		return;
	}
	int64_t s = static_cast<int64_t>(mpfr_get_sj(f, MPFR_RNDZ));
	render_unsigned(o, sp, letter, static_cast<uint64_t>(s), s == 0);
}

void convert_unsigned(obuf &o, spec sp, int letter, NODE *arg)
{
	arg = force_number(arg);
	if (is_nonfinite(arg)) {
		out_of_range(o, sp, letter, arg);
		return;
	}
	if ((arg->flags & MPZN) != 0) {
		if (mpz_sgn(arg->mpg_i) <= 0) {
			mpfr_t t;
			mpfr_init2(t, std::max<mpfr_prec_t>(64, static_cast<mpfr_prec_t>(mpz_sizeinbase(arg->mpg_i, 2))));
			mpfr_set_z(t, arg->mpg_i, MPFR_RNDN);
			big_float_unsigned(o, sp, letter, t);
			mpfr_clear(t);
			return;
		}
		sp.signchar = 0;
		big_integer(o, sp, letter, arg);
		return;
	}
	if ((arg->flags & MPFN) != 0) {
		if (mpfr_sgn(arg->mpg_numbr) <= 0) {
			big_float_unsigned(o, sp, letter, arg->mpg_numbr);
			return;
		}
		sp.signchar = 0;
		big_integer(o, sp, letter, arg);
		return;
	}

	double v = arg->number;
	double tv = double_to_integer(v);
	uint64_t uval;
	if (v < 0) {
		int64_t s = double_to_int64(v);
		if (static_cast<double>(s) != tv) {
			out_of_range(o, sp, letter, arg);
			return;
		}
		uval = static_cast<uint64_t>(s);
	} else {
		uval = double_to_uint64(v);
		if (static_cast<double>(uval) != tv) {
			out_of_range(o, sp, letter, arg);
			return;
		}
	}
	render_unsigned(o, sp, letter, uval, tv == 0);
}

void convert_char(obuf &o, const spec &sp, NODE *arg)
{
	arg = fixtype(arg);
	char c;
	if ((arg->flags & NUMBER) != 0) {
		uint64_t u;
		if ((arg->flags & MPZN) != 0) {
			u = mpz_fdiv_ui(arg->mpg_i, 256); // the low bits of two's complement
		} else if ((arg->flags & MPFN) != 0) {
			mpfr_srcptr f = arg->mpg_numbr;
			u = mpfr_sgn(f) < 0 ? static_cast<uint64_t>(mpfr_get_sj(f, MPFR_RNDZ)) : mpfr_get_uj(f, MPFR_RNDZ);
		} else {
			double v = arg->number;
			u = v < 0 ? static_cast<uint64_t>(double_to_int64(v)) : double_to_uint64(v);
		}
		c = static_cast<char>(u & 0xff);
	} else {
		arg = force_string(arg);
		c = arg->stptr[0]; // the terminating NUL for ""
	}
	put_field(o, clamp_field(sp.fw), nullptr, 0, nullptr, 0, 0, &c, 1, ' ', sp.lj);
}

void convert_string(obuf &o, const spec &sp, NODE *arg)
{
	if (!text_is_current(arg, CONVFMTidx) && being_converted(arg)) {
		// CONVFMT holds a %s: render the number the default way
		char tmp[64];
		int r = snprintf(tmp, sizeof tmp, "%.6g", value_double(arg));
		put_field(o, clamp_field(sp.fw), nullptr, 0, nullptr, 0, 0, tmp,
		          r > 0 ? static_cast<size_t>(r) : 0, ' ', sp.lj);
		return;
	}
	arg = force_string(arg);
	if (sp.fw == 0 && !sp.have_prec) {
		obuf_add(o, arg->stptr, arg->stlen);
		return;
	}
	size_t len = arg->stlen;
	if (sp.prec_given() && static_cast<uint64_t>(sp.prec) < len)
		len = static_cast<size_t>(sp.prec);
	put_field(o, clamp_field(sp.fw), nullptr, 0, nullptr, 0, 0, arg->stptr, len, ' ', sp.lj);
}

// ---- exact %f, %e and %g of doubles without the library
// A double is m * 2^e exactly, so the digits the library gives (the exact
// value rounded half to even) come from integer arithmetic whenever the
// products fit 128 bits; everything else still goes to the library.

using u128 = unsigned __int128;

struct pow10_table {
	u128 p[39];
	constexpr pow10_table() : p()
	{
		p[0] = 1;
		for (int i = 1; i < 39; i++)
			p[i] = p[i - 1] * 10;
	}
};
constexpr pow10_table pow10s;

inline int bit_length(u128 x)
{
	uint64_t hi = static_cast<uint64_t>(x >> 64);
	if (hi != 0)
		return 128 - __builtin_clzll(hi);
	uint64_t lo = static_cast<uint64_t>(x);
	return lo != 0 ? 64 - __builtin_clzll(lo) : 0;
}

// A finite nonzero |v| as m * 2^e with m odd.
struct binary_value {
	uint64_t m;
	int e;
};

inline binary_value split_double(double v)
{
	uint64_t bits;
	memcpy(&bits, &v, sizeof bits);
	int biased = static_cast<int>((bits >> 52) & 0x7ff);
	uint64_t m = bits & ((uint64_t{1} << 52) - 1);
	int e;
	if (biased == 0) {
		e = -1074;
	} else {
		m |= uint64_t{1} << 52;
		e = biased - 1075;
	}
	int tz = __builtin_ctzll(m);
	return { m >> tz, e + tz };
}

// round(|v| * 10^s), halves to even, into *q; false when it does not fit.
bool scaled_round(const binary_value &b, int s, u128 *q)
{
	u128 num = b.m;
	int shift = b.e > 0 ? 0 : -b.e; // binary digits to divide by
	if (b.e > 0) {
		if (bit_length(num) + b.e > 126)
			return false;
		num <<= b.e;
	}
	u128 den;
	if (s >= 0) {
		if (s > 38 || bit_length(num) + bit_length(pow10s.p[s]) > 127)
			return false;
		num *= pow10s.p[s];
		den = 0; // a power of two
	} else {
		if (-s > 38)
			return false;
		den = pow10s.p[-s];
		if (bit_length(den) + shift > 126)
			return false;
		den <<= shift;
	}
	u128 quo, rem, half;
	if (den == 0) {
		if (shift == 0) {
			*q = num;
			return true;
		}
		if (shift >= 127) {
			// num < 2^127 <= half: below a half
			*q = 0;
			return true;
		}
		quo = num >> shift;
		rem = num & ((u128{1} << shift) - 1);
		half = u128{1} << (shift - 1);
		if (rem > half || (rem == half && (quo & 1) != 0))
			quo++;
	} else {
		quo = num / den;
		rem = num % den;
		// den < 2^126, so 2 * rem cannot overflow
		u128 twice = rem * 2;
		if (twice > den || (twice == den && (quo & 1) != 0))
			quo++;
	}
	*q = quo;
	return true;
}

// The decimal digits of x, high first, into buf (room for 20), two at a
// time; answers the count.
size_t u64_digits(uint64_t x, char *buf)
{
	static const char pairs[] =
		"00010203040506070809101112131415161718192021222324252627282930313233343536373839"
		"40414243444546474849505152535455565758596061626364656667686970717273747576777879"
		"8081828384858687888990919293949596979899";
	static const uint64_t pow10[20] = {
		1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL, 10000000ULL,
		100000000ULL, 1000000000ULL, 10000000000ULL, 100000000000ULL, 1000000000000ULL,
		10000000000000ULL, 100000000000000ULL, 1000000000000000ULL, 10000000000000000ULL,
		100000000000000000ULL, 1000000000000000000ULL, 10000000000000000000ULL,
	};
	// the count from the bit length (log10(2) ~ 1233/4096), then one test
	size_t t = static_cast<size_t>(std::bit_width(x | 1) * 1233) >> 12;
	size_t n = t + 1 - ((x | 1) < pow10[t] ? 1 : 0);
	char *q = buf + n;
	while (x >= 100) {
		q -= 2;
		memcpy(q, pairs + 2 * (x % 100), 2);
		x /= 100;
	}
	if (x >= 10) {
		q -= 2;
		memcpy(q, pairs + 2 * x, 2);
	} else {
		*--q = static_cast<char>('0' + x);
	}
	return n;
}

// Decimal digits of q, high first, into buf (room for the count: at most
// 39); answers the count.
size_t u128_digits(u128 q, char *buf)
{
	if (q <= UINT64_MAX)
		return u64_digits(static_cast<uint64_t>(q), buf);
	char tmp[40];
	char *e = tmp + sizeof tmp;
	char *p = e;
	while (q > UINT64_MAX) {
		uint64_t low = static_cast<uint64_t>(q % 10000000000000000000ULL);
		q /= 10000000000000000000ULL;
		for (int i = 0; i < 19; i++) {
			*--p = static_cast<char>('0' + low % 10);
			low /= 10;
		}
	}
	size_t head = u64_digits(static_cast<uint64_t>(q), buf);
	size_t n = static_cast<size_t>(e - p);
	memcpy(buf + head, p, n);
	return head + n;
}

// q with P+1 digits and the decimal exponent x of |v|: |v| ~ q * 10^(x-P).
bool exponent_digits(const binary_value &b, int P, u128 *q, int *x)
{
	int top = bit_length(b.m) - 1 + b.e; // 2^top <= |v| < 2^(top+1)
	int est = static_cast<int>(std::floor(top * 0.30102999566398120));
	for (int tries = 0; tries < 4; tries++) {
		if (!scaled_round(b, P - est, q))
			return false;
		if (*q >= pow10s.p[P + 1])
			est++;
		else if (*q < pow10s.p[P])
			est--;
		else {
			*x = est;
			return true;
		}
	}
	return false;
}

// The text of |v| in the conversion `letter` with precision `prec`, into
// `out` (room for 128); answers its length, or 0 to leave it to the library.
size_t float_text(double v, int letter, int prec, bool alt, char *out)
{
	char dig[40];
	int lower = letter | 0x20;
	// the library's %#g drops digits when rounding carries into a new
	// power of ten; keep its text
	if (lower == 'g' && alt)
		return 0;
	bool zero = v == 0;
	binary_value b{ 0, 0 };
	if (!zero)
		b = split_double(v);

	u128 q = 0;
	int x = 0;
	int frac; // digits after the point
	bool exp_style;
	bool trim = false;
	if (lower == 'f') {
		if (prec > 17)
			return 0;
		if (!zero && !scaled_round(b, prec, &q))
			return 0;
		frac = prec;
		exp_style = false;
	} else {
		int P = prec;
		if (lower == 'g') {
			if (P == 0)
				P = 1;
			P--; // digits after the first
		}
		if (P > 17)
			return 0;
		if (!zero && !exponent_digits(b, P, &q, &x))
			return 0;
		frac = P;
		exp_style = true;
		if (lower == 'g') {
			// the fixed form has the same digits when P+1 > x >= -4
			if (x < P + 1 && x >= -4) {
				exp_style = false;
				frac = P - x;
			}
			trim = !alt;
		}
	}

	size_t nd = u128_digits(q, dig);
	if (zero)
		memset(dig, '0', sizeof dig); // all the digits of either form
	char *p = out;
	size_t int_len;
	const char *frac_digits;
	if (exp_style) {
		int_len = 1;
		*p++ = dig[0];
		frac_digits = dig + 1;
	} else {
		// at least one digit before the point
		size_t f = static_cast<size_t>(frac);
		if (nd <= f) {
			size_t lead = f + 1 - nd;
			memmove(dig + lead, dig, nd);
			memset(dig, '0', lead);
			nd = f + 1;
		}
		int_len = nd - f;
		memcpy(p, dig, int_len);
		p += int_len;
		frac_digits = dig + int_len;
	}
	size_t flen = static_cast<size_t>(frac);
	if (trim)
		while (flen > 0 && frac_digits[flen - 1] == '0')
			flen--;
	if (flen > 0 || alt)
		*p++ = '.';
	memcpy(p, frac_digits, flen);
	p += flen;
	if (exp_style) {
		*p++ = static_cast<char>(letter == 'E' || letter == 'G' ? 'E' : 'e');
		*p++ = x < 0 ? '-' : '+';
		int ax = x < 0 ? -x : x;
		if (ax >= 100)
			*p++ = static_cast<char>('0' + ax / 100);
		*p++ = static_cast<char>('0' + ax / 10 % 10);
		*p++ = static_cast<char>('0' + ax % 10);
	}
	return static_cast<size_t>(p - out);
}

// The whole field of a double's %f, %e or %g; false when the library has
// to do it (grouping, another radix character, huge precisions or values).
bool fast_float(obuf &o, const spec &sp, int letter, double v)
{
	if (sp.quote || use_locale_numeric || sp.fw > 4096)
		return false;
	int lower = letter | 0x20;
	if (lower != 'f' && lower != 'e' && lower != 'g')
		return false;
	int prec = sp.prec_given() ? static_cast<int>(std::min<int64_t>(sp.prec, 64)) : 6;
	char body[128];
	size_t blen = float_text(v, letter, prec, sp.alt, body);
	if (blen == 0)
		return false;
	char sign = std::signbit(v) ? '-' : sp.signchar;
	size_t plen = sign != 0 ? 1 : 0;
	if (sp.zero_fill && !sp.lj)
		put_field(o, sp.fw - static_cast<int64_t>(plen), &sign, plen, nullptr, 0, 0, body, blen, '0', false);
	else
		put_field(o, sp.fw, nullptr, 0, &sign, plen, 0, body, blen, ' ', sp.lj);
	return true;
}

void convert_float(obuf &o, const spec &sp, int letter, NODE *arg)
{
	static bool warned_a = false;
	if ((letter == 'a' || letter == 'A') && do_lint() && !warned_a) {
		warned_a = true;
		lintwarn("%%%c format is POSIX standard but not portable to other awks", letter);
	}
	arg = force_number(arg);
	if (is_nonfinite(arg)) {
		out_of_range(o, sp, letter, arg);
		return;
	}
	if ((arg->flags & MPFN) != 0) {
		library_format(o, sp, letter, lib_mpfr(arg->mpg_numbr));
	} else if ((arg->flags & MPZN) != 0) {
		// exactly: as many bits as lie between the highest and lowest set bit
		mpz_srcptr z = arg->mpg_i;
		long bits = 1;
		if (mpz_sgn(z) != 0)
			bits = static_cast<long>(mpz_sizeinbase(z, 2)) - static_cast<long>(mpz_scan1(z, 0));
		bits = std::clamp(bits, 1L, 2147483391L);
		mpfr_t t;
		mpfr_init2(t, bits);
		mpfr_set_z(t, z, MPFR_RNDN);
		library_format(o, sp, letter, lib_mpfr(t));
		mpfr_clear(t);
	} else if (!fast_float(o, sp, letter, arg->number)) {
		library_format(o, sp, letter, lib_double(arg->number));
	}
}

// The value of a star argument as a 32-bit integer, truncated toward zero;
// out of range it takes the fixed value INT32_MIN.
int32_t star_value(NODE *arg)
{
	arg = force_number(arg);
	if ((arg->flags & MPZN) != 0)
		return mpz_fits_sint_p(arg->mpg_i) ? static_cast<int32_t>(mpz_get_si(arg->mpg_i)) : INT32_MIN;
	if ((arg->flags & MPFN) != 0) {
		mpfr_rnd_t rnd = mp_rounding();
		return mpfr_fits_sint_p(arg->mpg_numbr, rnd) ? static_cast<int32_t>(mpfr_get_si(arg->mpg_numbr, rnd))
		                                            : INT32_MIN;
	}
	return double_to_int32(arg->number);
}

// A star: the value of an argument as a field width or precision.
// `p` points just past the '*'; answers the position after what was read.
const char *read_star(format_state &st, spec &sp, const char *p, const char *end)
{
	NODE *arg;
	if (!do_traditional() && p < end && is_digit(*p)) {
		int64_t n = 0;
		while (p < end && is_digit(*p)) {
			n = clamp_field(n * 10 + (*p - '0'));
			p++;
		}
		if (p >= end || *p != '$')
			fatal("no `$' supplied for positional field width or precision");
		p++;
		if (n >= st.nargs)
			not_enough(st, p - 1);
		arg = st.args[n];
	} else {
		if (!do_traditional() && st.used_dollar)
			fatal("must use `count$' on all formats or none");
		if (st.cur_arg >= st.nargs)
			not_enough(st, p - 1);
		arg = st.args[st.cur_arg++];
	}
	int32_t val = star_value(arg);
	if (sp.target == T_WIDTH) {
		if (val < 0) {
			sp.fw = clamp_field(-static_cast<int64_t>(val));
			sp.lj = true;
		} else {
			sp.fw = val;
		}
	} else {
		sp.prec = val;
		sp.have_prec = val >= 0;
		sp.target = T_NONE;
	}
	return p;
}

void length_letter(bool &seen, int c)
{
	static bool warned[3];
	int i = c == 'h' ? 0 : c == 'l' ? 1 : 2;
	if (do_lint() && !warned[i]) {
		warned[i] = true;
		lintwarn("`%c' is meaningless in awk formats; ignored", c);
	}
	if (do_posix())
		fatal("`%c' is not permitted in POSIX awk formats", c);
	seen = true;
}

void format_into(format_state &st)
{
	const char *fmt = st.fmt;
	const char *end = fmt + st.fmtlen;
	const char *p = fmt;
	const char *lit = fmt; // start of the pending literal text
	bool need_format = false;
	obuf &o = st.out;

	while (p < end) {
		const char *pct = static_cast<const char *>(memchr(p, '%', static_cast<size_t>(end - p)));
		if (pct == nullptr)
			break;
		obuf_add(o, lit, static_cast<size_t>(pct - lit));
		lit = pct;
		need_format = true;
		spec sp;
		p = pct + 1;

		for (;;) {
			if (p >= end)
				goto done;
			int c = static_cast<unsigned char>(*p++);
			switch (c) {
			case ' ':
				if (sp.signchar == 0)
					sp.signchar = ' ';
				goto check_pos;
			case '+':
				sp.signchar = '+';
				goto check_pos;
			case '-':
				if (sp.prec < 0)
					goto reject;
				if (sp.target == T_PREC) {
					sp.prec = -1;
					continue;
				}
				sp.lj = true;
				goto check_pos;
			case '#':
				sp.alt = true;
				goto check_pos;
			case '\'':
				sp.quote = true;
				goto check_pos;
			case 0xFF:
				goto check_pos;
			case '0':
				if (sp.target == T_WIDTH)
					sp.zero_fill = true;
				if (sp.lj)
					continue;
				goto digits;
			case '1': case '2': case '3': case '4': case '5':
			case '6': case '7': case '8': case '9':
			digits: {
				if (sp.target == T_NONE)
					goto reject;
				int64_t &t = sp.target == T_WIDTH ? sp.fw : sp.prec;
				bool neg = sp.prec < 0;
				int64_t v = c - '0';
				while (p < end && is_digit(*p)) {
					if (!neg)
						v = clamp_field(v * 10 + (*p - '0'));
					p++;
				}
				if (!neg)
					t = v;
				if (sp.prec < 0)
					sp.have_prec = false;
				if (sp.target == T_PREC)
					sp.target = T_NONE;
				if (p >= end)
					goto done;
				continue;
			}
			case '.':
				if (sp.target != T_WIDTH)
					goto reject;
				sp.have_prec = true;
				sp.target = T_PREC;
				continue;
			case '*':
				if (sp.target == T_NONE)
					goto reject;
				p = read_star(st, sp, p, end);
				continue;
			case '$':
				if (do_traditional())
					fatal("`$' is not permitted in awk formats");
				if (sp.target != T_WIDTH)
					fatal("`$' not permitted after period in format");
				sp.argnum = static_cast<long>(sp.fw);
				sp.fw = 0;
				st.used_dollar = true;
				if (sp.argnum <= 0)
					fatal("arg count with `$' must be > 0");
				if (sp.argnum >= st.nargs)
					fatal("arg count %ld greater than total number of supplied arguments", sp.argnum);
				continue;
			case 'P':
				if (sp.magic_posix)
					goto reject;
				sp.magic_posix = true;
				continue;
			case 'h':
				if (sp.h_flag)
					goto reject;
				length_letter(sp.h_flag, c);
				continue;
			case 'l':
				if (sp.l_flag)
					goto reject;
				length_letter(sp.l_flag, c);
				continue;
			case 'L':
				if (sp.L_flag)
					goto reject;
				length_letter(sp.L_flag, c);
				continue;
			case '%':
				if (do_lint()) {
					if (sp.fw != 0 && sp.have_prec)
						lintwarn("field width and precision are ignored for `%%' specifier");
					else if (sp.fw != 0)
						lintwarn("field width is ignored for `%%' specifier");
					else if (sp.have_prec)
						lintwarn("precision is ignored for `%%' specifier");
				}
				obuf_add(o, "%", 1);
				goto complete;
			case 'c':
				convert_char(o, sp, take_arg(st, sp, p - 1));
				goto complete;
			case 's':
				convert_string(o, sp, take_arg(st, sp, p - 1));
				goto complete;
			case 'd':
			case 'i':
				convert_signed(o, sp, c, take_arg(st, sp, p - 1));
				goto complete;
			case 'o':
			case 'u':
			case 'x':
			case 'X':
				convert_unsigned(o, sp, c, take_arg(st, sp, p - 1));
				goto complete;
			case 'a': case 'A': case 'e': case 'E':
			case 'f': case 'F': case 'g': case 'G':
				convert_float(o, sp, c, take_arg(st, sp, p - 1));
				goto complete;
			default:
				if (do_lint() && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
					lintwarn("ignoring unknown format specifier character `%c': no argument converted", c);
				goto reject;
			}
		check_pos:
			if (sp.target != T_WIDTH)
				goto reject;
			continue;
		complete:
			need_format = false;
			lit = p;
			break;
		reject:
			break;
		}
	}
done:
	if (do_lint()) {
		if (need_format)
			lintwarn("[s]printf: format specifier does not have control letter");
		if (st.cur_arg < st.nargs)
			lintwarn("too many arguments supplied for format string");
	}
	obuf_add(o, lit, static_cast<size_t>(end - lit));
}

} // namespace

NODE *format_tree(const char *fmt_string, size_t n0, NODE **the_args, long num_args)
{
	// Most results are short: build them on the stack and allocate once,
	// at their size.
	char first[512];
	obuf o;
	o.buf = first;
	o.size = sizeof first;
	o.len = 0;
	o.local = true;
	// a fatal error under the debugger unwinds through here
	struct release_on_unwind {
		obuf &o;
		bool armed = true;
		~release_on_unwind()
		{
			if (armed && !o.local)
				free(o.buf);
		}
	} guard{ o };
	format_state st(fmt_string, n0, the_args, num_args, o);
	format_into(st);
	if (o.local || o.room() > 0)
		obuf_resize(o, o.len + 1);
	o.buf[o.len] = '\0';
	guard.armed = false;
	return make_str_node(o.buf, o.len, TEXT_ADOPTED);
}

NODE *format_val_with(const char *fmt, size_t len, NODE *n)
{
	// the format as element 0, for a star with 0$; a stack node costs
	// nothing and is never released
	NODE fmtnode;
	memset(static_cast<void *>(&fmtnode), 0, sizeof fmtnode);
	fmtnode.valref = 1;
	fmtnode.type = Node_val;
	fmtnode.flags = STRING | STRCUR;
	fmtnode.stptr = const_cast<char *>(fmt);
	fmtnode.stlen = len;
	fmtnode.stfmt = -1;
	NODE *args[2] = { &fmtnode, n };
	struct push_converting {
		converting me;
		explicit push_converting(const NODE *x) : me{ x, converting_now } { converting_now = &me; }
		~push_converting() { converting_now = me.up; }
	} mark(n);
	return format_tree(fmt, len, args, 2);
}

bool is_nonfinite(const NODE *n)
{
	if ((n->flags & MPZN) != 0)
		return false;
	if ((n->flags & MPFN) != 0)
		return mpfr_nan_p(n->mpg_numbr) || mpfr_inf_p(n->mpg_numbr);
	return !std::isfinite(n->number);
}

const char *format_nonfinite(const NODE *n, int letter)
{
	bool upper = letter >= 'A' && letter <= 'Z';
	bool nan, neg;
	if ((n->flags & MPZN) != 0)
		return nullptr;
	if ((n->flags & MPFN) != 0) {
		if (mpfr_nan_p(n->mpg_numbr)) {
			nan = true;
			neg = false;
		} else if (mpfr_inf_p(n->mpg_numbr)) {
			nan = false;
			neg = mpfr_sgn(n->mpg_numbr) < 0;
		} else {
			return nullptr;
		}
	} else if (std::isnan(n->number)) {
		nan = true;
		neg = std::signbit(n->number);
	} else if (std::isinf(n->number)) {
		nan = false;
		neg = n->number < 0;
	} else {
		return nullptr;
	}
	if (nan)
		return neg ? (upper ? "-NAN" : "-nan") : (upper ? "+NAN" : "+nan");
	return neg ? (upper ? "-INF" : "-inf") : (upper ? "+INF" : "+inf");
}

// ---------------------------------------------------------------- output built-ins

namespace {

bool flush_failed(redirection *rp, FILE *fp)
{
	if (rp != nullptr)
		return rp->output.flush(fp, rp->output.opaque) != 0 || (rp->output.error)(fp, rp->output.opaque) != 0;
	return fflush(fp) != 0 || ferror(fp) != 0;
}

// The stream a statement without redirection writes to.
inline FILE *default_stream() { return do_debug() ? output_stream : stdout; }

// The values above an array at base[i] are released, then the array is
// fatal.
VORN_NORETURN VORN_NOINLINE void array_among_values(NODE **base, long i, long n)
{
	for (long j = i + 1; j < n; j++)
		DEREF(base[j]);
	pop_scalar_fatal(base[i]);
}

// `n` values at `base`: an array among them is fatal after the values
// above it (popped first) were released.
inline void check_scalars(NODE **base, long n)
{
	for (long i = n; i-- > 0;)
		if (base[i]->type == Node_var_array)
			array_among_values(base, i, n);
}

void release_top(long n)
{
	while (n-- > 0)
		DEREF(POP());
}

// The redirection of a print or printf statement whose target lies below
// `nargs` values. Answers false when the statement is over (the values and
// the target were released, ERRNO set).
bool open_output(const char *what, int redirtype, long nargs, redirection **rpp, FILE **fpp)
{
	NODE *target = PEEK(nargs);
	if (target->type == Node_var_array) {
		release_top(nargs);
		pop_scalar_fatal(target);
	}
	int errflg = 0;
	redirection *rp = redirect_node(target, redirtype, &errflg, true);
	if (rp != nullptr) {
		if ((rp->flags & RED_TWOWAY) != 0 && rp->output.fp == nullptr) {
			if (is_nonfatal_redirection(rp->name, strlen(rp->name))) {
				release_top(nargs + 1);
				set_ERRNO_from_errno(EBADF);
				return false;
			}
			close_redirection(rp, false, CLOSE_BOTH);
			fatal("%s: attempt to write to closed write end of two-way pipe", what);
		}
		*rpp = rp;
		*fpp = rp->output.fp;
		return true;
	}
	if (errflg != 0) {
		release_top(nargs + 1);
		set_ERRNO_from_errno(errflg);
		return false;
	}
	*rpp = nullptr;
	*fpp = nullptr;
	return true;
}

inline void twoway_flush(redirection *rp)
{
	if (rp != nullptr && (rp->flags & RED_TWOWAY) != 0)
		rp->output.flush(rp->output.fp, rp->output.opaque);
}

// A number without text whose text would be its integer digits: print
// writes those from a local buffer instead of giving the value a text
// (and an allocation) it may never need again, as for NR and NF.
inline bool is_plain_integer(const NODE *v)
{
	if ((v->flags & (STRCUR | NUMCUR | MPFN | MPZN | INTIND)) != NUMCUR || do_mpfr())
		return false;
	double d = v->number;
	// the checked conversion spares a call of trunc; NaN gives no match
	return std::fabs(d) < 9007199254740992.0 && static_cast<double>(double_to_int64(d)) == d;
}

// The digits of such a number, as its conversion would give them.
size_t integer_text(double d, char *buf)
{
	int64_t i = double_to_int64(d);
	size_t sign = i < 0 ? 1 : 0;
	buf[0] = '-';
	return sign + u64_digits(i < 0 ? 0 - static_cast<uint64_t>(i) : static_cast<uint64_t>(i), buf + sign);
}

// A buffer printf formats into and writes from, kept between statements.
obuf printf_buf;
bool printf_buf_busy = false;

} // namespace

namespace {

inline bool buffer_write(const char *buf, size_t len, FILE *fp)
{
	if (!buffer_room(fp, len))
		return false;
	buffer_put(fp, buf, len);
	return true;
}

// Bytes for `fp` may go into its buffer: no redirection, or one whose
// operations are the library's.
inline bool plain_stream(const redirection *rp)
{
	return rp == nullptr || plain_output(rp->output);
}

// A write with the flush flag is flushed at once.
inline bool flush_due(const redirection *rp, const FILE *fp)
{
	return (fp == stdout && output_is_tty) || (rp != nullptr && (rp->flags & RED_NOBUF) != 0);
}

// The end of a failed write or flush: error number `e`.
void output_failed(const char *op, redirection *rp, FILE *fp, int e)
{
	if (fp == stdout && e == EPIPE)
		die_of_sigpipe();
	bool nonfatal = rp != nullptr ? is_nonfatal_redirection(rp->name, strlen(rp->name))
	                              : is_nonfatal_std_stream(fp);
	if (nonfatal) {
		set_ERRNO_from_errno(e);
		return;
	}
	const char *name = rp != nullptr ? rp->name : fp == stdout ? "standard output" : "standard error";
	fatal("%s to \"%s\" failed (%s)", op, name, e != 0 ? strerror(e) : "reason unknown");
}

} // namespace

void write_or_fail(const char *op, redirection *rp, bool flush, const char *buf, size_t len, FILE *fp)
{
	bool failed;
	if (plain_stream(rp) && buffer_write(buf, len, fp)) {
		if (!flush)
			return;
		failed = false;
		errno = 0;
	} else {
		errno = 0;
		size_t done = rp != nullptr ? rp->output.write(buf, 1, len, fp, rp->output.opaque)
		                            : fwrite_unlocked(buf, 1, len, fp);
		failed = done != len;
	}
	if (!failed && flush && flush_due(rp, fp))
		failed = flush_failed(rp, fp);
	if (failed)
		output_failed(op, rp, fp, errno);
}

namespace {

// write_or_fail for the output built-ins, with its common case here: room
// in the stream's buffer and no flush due.
inline void put_text(const char *op, redirection *rp, bool flush, const char *buf, size_t len, FILE *fp)
{
	if (plain_stream(rp) && !(flush && flush_due(rp, fp)) && buffer_write(buf, len, fp))
		return;
	write_or_fail(op, rp, flush, buf, len, fp);
}

// A stream flushed after each print, with nothing in its buffer, gets the
// line and ORS (or printf's text, `b` empty) in one system call, without
// the library's flush. Answers false when the stream is not in that state.
VORN_NOINLINE bool write_through(const char *op, redirection *rp, FILE *fp, const char *a,
                                             size_t alen, const char *b, size_t blen)
{
	if (!buffer_empty_and_sound(fp))
		return false;
	if (alen + blen == 0)
		return true; // the flush of an empty buffer
	// a short line is copied together: the kernel takes one piece for
	// less than it takes a vector of two
	char line[8192];
	iovec iov[2] = { { const_cast<char *>(a), alen }, { const_cast<char *>(b), blen } };
	int n = blen == 0 ? 1 : 2;
	if (n == 2 && alen + blen <= sizeof line) {
		memcpy(line, a, alen);
		memcpy(line + alen, b, blen);
		iov[0] = { line, alen + blen };
		n = 1;
	}
	iovec *v = iov;
	while (n > 0) {
		ssize_t w = n == 1 ? write(buffer_fd(fp), v->iov_base, v->iov_len) : writev(buffer_fd(fp), v, n);
		if (w <= 0) {
			if (w == 0)
				errno = 0; // nothing written, and no reason given
			buffer_mark_error(fp);
			output_failed(op, rp, fp, errno);
			return true;
		}
		for (; n > 0 && static_cast<size_t>(w) >= v->iov_len; v++, n--)
			w -= static_cast<ssize_t>(v->iov_len);
		if (n > 0) {
			v->iov_base = static_cast<char *>(v->iov_base) + w;
			v->iov_len -= static_cast<size_t>(w);
		}
	}
	return true;
}

// put_text with the flush flag, in one system call where write_through can.
inline void put_flushed(const char *op, redirection *rp, const char *a, size_t alen, FILE *fp)
{
	if (rp != nullptr && plain_output(rp->output) && flush_due(rp, fp)
	    && write_through(op, rp, fp, a, alen, nullptr, 0))
		return;
	put_text(op, rp, true, a, alen, fp);
}

// put_line for the other cases: mostly two put_text calls.
VORN_NOINLINE void put_line_slow(const char *op, redirection *rp, const char *a, size_t alen,
                                             const char *b, size_t blen, FILE *fp)
{
	// unbuffered standard error gets the line in one write instead of one
	// for each piece
	if (fp == stderr && rp != nullptr && plain_output(rp->output)
	    && write_through(op, rp, fp, a, alen, b, blen))
		return;
	put_text(op, rp, false, a, alen, fp);
	if (blen > 0)
		put_text(op, rp, true, b, blen, fp);
}

// `a` without a flush, then ORS `b` (when not empty) with one, as two
// put_text calls would write them, in one copy or one system call.
VORN_ALWAYS_INLINE inline void put_line(const char *op, redirection *rp, const char *a,
                                                   size_t alen, const char *b, size_t blen, FILE *fp)
{
	if (plain_stream(rp)) {
		if (blen == 0 || !flush_due(rp, fp)) {
			if (buffer_room(fp, alen + blen)) {
				buffer_put(fp, a, alen);
				buffer_put_short(fp, b, blen);
				return;
			}
		} else if (rp != nullptr && write_through(op, rp, fp, a, alen, b, blen)) {
			return;
		}
	}
	put_line_slow(op, rp, a, alen, b, blen, fp);
}

} // namespace

void do_print(int nargs, int redirtype)
{
	redirection *rp = nullptr;
	FILE *fp = default_stream();
	if (redirtype != 0 && !open_output("print", redirtype, nargs, &rp, &fp))
		return;

	NODE **base = stack_cursor - nargs + 1;
	check_scalars(base, nargs);
	for (long i = 0; i < nargs; i++) {
		NODE *v = base[i];
		if (is_plain_integer(v))
			continue; // its digits are made as it is written
		NODE *t = force_string_ofmt(v);
		if (t != v) {
			DEREF(v);
			base[i] = t;
		}
	}
	if (fp != nullptr) {
		const bool plain = plain_stream(rp);
		for (long i = 0; i < nargs; i++) {
			NODE *v = base[i];
			char digits[24];
			const char *text = v->stptr;
			size_t len = v->stlen;
			if ((v->flags & STRCUR) == 0) {
				len = integer_text(v->number, digits);
				text = digits;
			}
			if (i + 1 < nargs) {
				// the value and OFS, neither flushed, in one go
				if (plain && buffer_room(fp, len + OFSlen)) {
					buffer_put(fp, text, len);
					buffer_put_short(fp, OFS, OFSlen);
					continue;
				}
				put_text("print", rp, false, text, len, fp);
				if (OFSlen > 0)
					put_text("print", rp, false, OFS, OFSlen, fp);
			} else {
				// releasing the values cannot touch ORS's text
				put_line("print", rp, text, len, ORS, ORSlen, fp);
			}
		}
		if (nargs == 0)
			put_line("print", rp, "", 0, ORS, ORSlen, fp);
	}
	release_top(nargs);
	if (redirtype != 0)
		release_top(1);
	if (fp == nullptr)
		return;
	twoway_flush(rp);
}

void do_print_rec(int nargs, int redirtype)
{
	vorn_assert(nargs == 0);
	redirection *rp = nullptr;
	FILE *fp = output_stream;
	if (redirtype != 0) {
		NODE *target = TOP();
		if (target->type == Node_var_array)
			pop_scalar_fatal(target);
		int errflg = 0;
		rp = redirect_node(target, redirtype, &errflg, true);
		release_top(1);
		if (rp == nullptr) {
			if (errflg != 0)
				set_ERRNO_from_errno(errflg);
			return;
		}
		if ((rp->flags & RED_TWOWAY) != 0 && rp->output.fp == nullptr) {
			if (is_nonfatal_redirection(rp->name, strlen(rp->name))) {
				set_ERRNO_from_errno(EBADF);
				return;
			}
			close_redirection(rp, false, CLOSE_BOTH);
			fatal("print: attempt to write to closed write end of two-way pipe");
		}
		fp = rp->output.fp;
	}
	if (fp == nullptr)
		return;

	NODE *rec = *field_reference(0, nullptr);
	if (do_lint() && (rec->flags & NULL_FIELD) != 0)
		lintwarn("reference to uninitialized field `$%d'", 0);
	put_line("print", rp, rec->stptr, rec->stlen, ORS, ORSlen, fp);
	twoway_flush(rp);
}

namespace {

// The format value's text, with the format left in base[0].
NODE *format_of(NODE **base, long nargs)
{
	vorn_assert(nargs >= 1);
	check_scalars(base, nargs);
	NODE *f = base[0];
	NODE *t = force_string(f);
	if (t != f) {
		DEREF(f);
		base[0] = t;
	}
	return t;
}

} // namespace

NODE *printf_common(int nargs)
{
	// The values stay on the stack, in source order, while they are
	// formatted: nothing pushes meanwhile.
	NODE **base = stack_cursor - nargs + 1;
	NODE *f = format_of(base, nargs);
	NODE *r = format_tree(f->stptr, f->stlen, base, nargs);
	release_top(nargs);
	return r;
}

void do_printf(int nargs, int redirtype)
{
	if (nargs == 0) {
		if (!do_traditional())
			fatal("printf: no arguments");
		if (do_lint())
			lintwarn("printf: no arguments");
		if (redirtype != 0) {
			NODE *target = TOP();
			if (target->type == Node_var_array)
				pop_scalar_fatal(target);
			int errflg = 0;
			(void) redirect_node(target, redirtype, &errflg, true);
			release_top(1);
		}
		return;
	}

	redirection *rp = nullptr;
	FILE *fp = default_stream();
	if (redirtype != 0 && !open_output("printf", redirtype, nargs, &rp, &fp))
		return;

	if (printf_buf_busy) {
		NODE *t = printf_common(nargs);
		if (redirtype != 0)
			release_top(1);
		if (fp != nullptr) {
			put_flushed("printf", rp, t->stptr, t->stlen, fp);
			twoway_flush(rp);
		}
		DEREF(t);
		return;
	}

	// the common case: format into the kept buffer and write from it
	NODE **base = stack_cursor - nargs + 1;
	NODE *f = format_of(base, nargs);
	if (printf_buf.buf == nullptr) {
		printf_buf.size = 512;
		printf_buf.buf = static_cast<char *>(emalloc(512, "do_printf", "obuf"));
	}
	{
		struct mark_busy {
			mark_busy() { printf_buf_busy = true; }
			~mark_busy() { printf_buf_busy = false; }
		} busy;
		printf_buf.len = 0;
		format_state st(f->stptr, f->stlen, base, nargs, printf_buf);
		format_into(st);
	}
	release_top(nargs);
	if (redirtype != 0)
		release_top(1);
	if (fp != nullptr) {
		put_flushed("printf", rp, printf_buf.buf, printf_buf.len, fp);
		twoway_flush(rp);
	}
}

NODE *do_sprintf(int nargs)
{
	if (nargs == 0)
		fatal("sprintf: no arguments");
	return printf_common(nargs);
}

NODE *do_fflush(int nargs)
{
	if (nargs == 0)
		return make_number(flush_all_streams());

	NODE *arg = POP_SCALAR();
	NODE *t = force_string(arg);
	if (t != arg) {
		DEREF(arg);
		arg = t;
	}
	const char *name = arg->stptr;
	int len = arg->stlen > INT_MAX ? INT_MAX : static_cast<int>(arg->stlen);
	int status;
	redirection *rp;
	if (arg->stlen == 0) {
		status = flush_all_streams();
	} else if ((rp = find_redirection(arg->stptr, arg->stlen)) != nullptr) {
		if ((rp->flags & (RED_WRITE | RED_APPEND)) == 0) {
			if ((rp->flags & RED_PIPE) != 0)
				warning("fflush: cannot flush: pipe `%.*s' opened for reading, not writing", len, name);
			else
				warning("fflush: cannot flush: file `%.*s' opened for reading, not writing", len, name);
			status = -1;
		} else if (rp->output.fp != nullptr) {
			errno = 0;
			status = rp->output.flush(rp->output.fp, rp->output.opaque);
			if (status != 0) {
				int e = errno;
				if (!is_nonfatal_redirection(arg->stptr, arg->stlen))
					fatal("fflush: cannot flush file `%.*s': %s", len, name, strerror(e));
				set_ERRNO_from_errno(e);
			}
		} else {
			status = -1;
			if ((rp->flags & RED_TWOWAY) != 0)
				warning("fflush: cannot flush: two-way pipe `%.*s' has closed write end", len, name);
		}
	} else if (arg->stlen == 11 && memcmp(name, "/dev/stdout", 11) == 0) {
		status = flush_std_stream(stdout) ? 0 : 1;
	} else if (arg->stlen == 11 && memcmp(name, "/dev/stderr", 11) == 0) {
		status = flush_std_stream(stderr) ? 0 : 1;
	} else {
		warning("fflush: `%.*s' is not an open file, pipe or co-process", len, name);
		status = -1;
	}
	DEREF(arg);
	return make_number(status);
}
