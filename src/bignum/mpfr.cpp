// mpfr.cpp: the -M mode's numbers: its start and end, PREC and ROUNDMODE
// with the IEEE formats PREC can name, text to number, number to text,
// comparison, NR and FNR beyond the native counters, and the formatter of
// messages that show big numbers. The arithmetic is mparith.cpp.
#include <cerrno>
#include <cmath>
#include <cstring>
#include <strings.h>

#include "bignum/mpfr.h"
#include "interp/interpret.h"
#include "values/node.h"
#include "values/vars.h"
#include "values/msg.h"

int32_t mp_precision = 53;
int32_t mp_round_mode = 0;
int32_t mp_round_letter = 'N';
bool mp_ieee_format = false;

// MPFR's own exponent range, which we run in outside the IEEE formats.
static const int32_t EXP_MIN = -1073741823;
static const int32_t EXP_MAX = 1073741823;
static const long PREC_LIMIT = 2147483391;

int32_t mp_emin = EXP_MIN;
int32_t mp_emax = EXP_MAX;

mpfr_t mp_float_temp1, mp_float_temp2;
mpz_t mp_int_temp;

// Whole MP_COUNTER_UNITs of NR and FNR beyond their native counters.
static mpz_t nr_overflow, fnr_overflow;

namespace {

struct prec_name {
	const char *name;
	int32_t precision, emax, emin;
};

const prec_name prec_names[] = {
	{ "half", 11, 16, -23 },
	{ "single", 24, 128, -148 },
	{ "double", 53, 1024, -1073 },
	{ "quad", 113, 16384, -16493 },
	{ "oct", 237, 262144, -262377 },
};

// A ROUNDMODE letter's MPFR rounding mode, -1 for any other character.
int round_mode_of(int c)
{
	switch (c) {
	case 'A': case 'a': return MPFR_RNDA;
	case 'D': case 'd': return MPFR_RNDD;
	case 'N': case 'n': return MPFR_RNDN;
	case 'U': case 'u': return MPFR_RNDU;
	case 'Z': case 'z': return MPFR_RNDZ;
	default: return -1;
	}
}

// GMP and MPFR allocate through our wrappers: running out of memory is
// our fatal error, not an abort inside the library.
void *mp_alloc(size_t size)
{
	return emalloc(size != 0 ? size : 1, "mp_alloc", "gmp");
}

void *mp_realloc(void *p, size_t, size_t size)
{
	return erealloc(p, size != 0 ? size : 1, "mp_realloc", "gmp");
}

void mp_free(void *p, size_t)
{
	free(p);
}

inline bool is_space_byte(unsigned char c)
{
	return c == ' ' || (c >= '\t' && c <= '\r');
}

inline bool is_digit_byte(unsigned char c) { return c >= '0' && c <= '9'; }

inline bool is_hex_digit(unsigned char c)
{
	return is_digit_byte(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

void set_precision(long prec)
{
	mp_precision = static_cast<int32_t>(prec);
	mpfr_set_default_prec(prec);
}

// n holds a number of `kind` afterwards (its value unspecified): the other
// kind is released, a record of this kind kept or made. A float kept gets
// the working precision.
void set_kind(NODE *n, uint32_t kind)
{
	uint32_t other = kind == MPZN ? MPFN : MPZN;
	if ((n->flags & other) != 0) {
		mpg_free_value(n);
		n->flags &= ~other;
	}
	if ((n->flags & kind) != 0) {
		if (kind == MPFN && mpfr_get_prec(n->mpg_numbr) != mp_precision)
			mpfr_set_prec(n->mpg_numbr, mp_precision);
		return;
	}
	if (kind == MPZN) {
		n->mpg_i = new_mpz_record();
		mpz_init(n->mpg_i);
	} else {
		n->mpg_numbr = new_mpfr_record();
		mpfr_init(n->mpg_numbr);
	}
	n->flags |= kind;
}

// A plain double where a big number is wanted becomes one in place.
VORN_NOINLINE VORN_COLD void promote_double(NODE *n)
{
	double d = n->number;
	if (std::isfinite(d) && d == double_to_integer(d)) {
		n->mpg_i = new_mpz_record();
		mpz_init_set_d(n->mpg_i, d);
		n->flags |= MPZN;
	} else {
		n->mpg_numbr = new_mpfr_record();
		mpfr_init(n->mpg_numbr);
		ieee_fmt(n->mpg_numbr, mpfr_set_d(n->mpg_numbr, d, mp_rounding()));
		n->flags |= MPFN;
	}
}

// The number of the trimmed text [cp, end), which ends in a NUL.
bool parse_trimmed(NODE *n, char *cp, char *end, bool allow_nondecimal, bool use_locale)
{
	const char *s = cp;
	bool negative = false;
	if (*s == '+' || *s == '-')
		negative = *s++ == '-';
	size_t len = static_cast<size_t>(end - s);
	if (len == 0) {
		// a sign alone is no number
		set_kind(n, MPZN);
		mpz_set_ui(n->mpg_i, 0);
		return false;
	}
	int base = allow_nondecimal ? number_base(s, len, use_locale) : 10;
	if (base == 10) {
		char point = '.';
		if (use_locale) {
			const char *dp = saved_locale_conventions.decimal_point;
			if (dp != nullptr && *dp != '\0')
				point = *dp;
		}
		bool nonfinite = len >= 3 && (strncasecmp(s, "inf", 3) == 0 || strncasecmp(s, "nan", 3) == 0);
		// a word that begins like one is not infinity: only "+inf",
		// "-nan" and the like are, as without -M
		if (nonfinite && !do_posix() && (len != 3 || s == cp)) {
			set_kind(n, MPZN);
			mpz_set_ui(n->mpg_i, 0);
			return false;
		}
		bool is_float = nonfinite;
		for (const char *p = s; p < end && !is_float; p++)
			is_float = *p == 'e' || *p == 'E' || *p == point;
		if (is_float) {
			set_kind(n, MPFN);
			errno = 0;
			char *stop;
			int tval = mpfr_strtofr(n->mpg_numbr, cp, &stop, 10, mp_rounding());
			ieee_fmt(n->mpg_numbr, tval);
			return errno == 0 && stop == end;
		}
	}
	set_kind(n, MPZN);
	errno = 0;
	const char *stop;
	if (mpg_read_digits(n->mpg_i, s, len, &stop, base) < 0)
		mpz_set_ui(n->mpg_i, 0);
	else if (negative)
		mpz_neg(n->mpg_i, n->mpg_i);
	return errno == 0 && stop == end;
}

// The counter pair of NR or FNR.
void counter_of(NODE *var, mpz_ptr *overflow, int64_t **native)
{
	if (var == NR_node) {
		*overflow = nr_overflow;
		*native = &NR;
	} else if (var == FNR_node) {
		*overflow = fnr_overflow;
		*native = &FNR;
	} else {
		fatal("internal error line %d, file: %s", __LINE__, __FILE_NAME__);
	}
}

} // namespace

// ---------------------------------------------------------------- the mode

void init_arbitrary_precision(int precision, const char *letter)
{
	mp_set_memory_functions(mp_alloc, mp_realloc, mp_free);
	set_precision(precision);
	mp_round_mode = letter[0] != '\0' && letter[1] == '\0' ? round_mode_of(letter[0]) : -1;
	if (mp_round_mode >= 0) {
		mpfr_set_default_rounding_mode(mp_rounding());
		mp_round_letter = letter[0];
	}
	number_ops.compare = mpg_cmp;
	number_ops.format = mpg_format_val;
	number_ops.str2number = mpg_string_to_number;
	number_ops.make_number = mpg_make_number_node;
	mpz_init(nr_overflow);
	mpz_init(fnr_overflow);
	mpz_init(mp_int_temp);
	mpfr_init2(mp_float_temp1, 64);
	mpfr_init2(mp_float_temp2, 64);
	mp_ieee_format = false;
	(void) add_exec_hook(mpg_pre_execute, nullptr);
}

void free_mp_temporaries()
{
	mpfr_clear(mp_float_temp1);
	mpfr_clear(mp_float_temp2);
}

void set_PREC()
{
	if (!do_mpfr())
		return;
	NODE *val = PREC_node->value;
	vorn_assert(val->type == Node_val);
	val = fixtype(val);
	if ((val->flags & STRING) != 0) {
		for (const prec_name &p : prec_names) {
			if (val->stlen == strlen(p.name) && strncasecmp(val->stptr, p.name, val->stlen) == 0) {
				mp_ieee_format = true;
				mp_emax = p.emax;
				mp_emin = p.emin;
				set_precision(p.precision);
				return;
			}
		}
	}
	mpg_force(val);
	// checked while still a long: a long is wider than a precision
	long prec = 0;
	if ((val->flags & MPZN) != 0)
		prec = mpz_fits_slong_p(val->mpg_i) ? mpz_get_si(val->mpg_i) : 0;
	else
		prec = mpfr_get_si(val->mpg_numbr, mp_rounding());
	if (prec >= 1 && prec <= PREC_LIMIT) {
		mp_ieee_format = false;
		set_precision(prec);
		return;
	}
	val = force_string(val);
	warning("PREC value `%.*s' is invalid", static_cast<int>(val->stlen), val->stptr);
}

void set_ROUNDMODE()
{
	if (!do_mpfr())
		return;
	NODE *val = force_string(ROUNDMODE_node->value);
	int mode = val->stlen == 1 ? round_mode_of(static_cast<unsigned char>(val->stptr[0])) : -1;
	if (mode < 0) {
		warning("RNDMODE value `%.*s' is invalid", static_cast<int>(val->stlen), val->stptr);
		return;
	}
	mp_round_mode = mode;
	mpfr_set_default_rounding_mode(mp_rounding());
	mp_round_letter = static_cast<unsigned char>(val->stptr[0]);
}

// ---------------------------------------------------------------- values

NODE *mpg_new_node(uint32_t kind)
{
	NODE *n = get_zeroed_node();
	n->type = Node_val;
	n->valref = 1;
	n->flags = kind | MALLOC | NUMCUR | NUMBER;
	n->stfmt = -1;
	if (kind == MPFN) {
		n->mpg_numbr = new_mpfr_record();
		mpfr_init(n->mpg_numbr);
	} else {
		n->mpg_i = new_mpz_record();
		mpz_init(n->mpg_i);
	}
	return n;
}

NODE *mpg_copy_number(const NODE *n)
{
	NODE *r;
	if ((n->flags & MPZN) != 0) {
		r = mpg_new_node(MPZN);
		mpz_set(r->mpg_i, n->mpg_i);
	} else {
		r = mpg_new_node(MPFN);
		ieee_fmt(r->mpg_numbr, mpfr_set(r->mpg_numbr, n->mpg_numbr, mp_rounding()));
	}
	return r;
}

void mpg_free_value(NODE *n)
{
	if ((n->flags & MPFN) != 0) {
		mpfr_clear(n->mpg_numbr);
		free_mpfr_record(n->mpg_numbr);
	} else if ((n->flags & MPZN) != 0) {
		mpz_clear(n->mpg_i);
		free_mpz_record(n->mpg_i);
	}
}

int mpg_subnormalize(mpfr_ptr f, int ternary)
{
	mpfr_set_emin(mp_emin);
	mpfr_set_emax(mp_emax);
	ternary = mpfr_check_range(f, ternary, mp_rounding());
	ternary = mpfr_subnormalize(f, ternary, mp_rounding());
	mpfr_set_emin(EXP_MIN);
	mpfr_set_emax(EXP_MAX);
	return ternary;
}

mpfr_ptr exact_float_of_integer(mpz_srcptr z, mpfr_ptr temp)
{
	long bits = static_cast<long>(mpz_sizeinbase(z, 2));
	if (bits > 64)
		bits -= static_cast<long>(mpz_scan1(z, 0));
	if (bits < 64)
		bits = 64;
	else if (bits > PREC_LIMIT)
		bits = PREC_LIMIT;
	if (mpfr_get_prec(temp) != bits)
		mpfr_set_prec(temp, bits);
	mpfr_set_z(temp, z, mp_rounding());
	return temp;
}

NODE *mpg_force(NODE *n)
{
	force_number(n);
	if ((n->flags & (MPFN | MPZN)) == 0)
		promote_double(n);
	return n;
}

// ---------------------------------------------------------------- text to number

int mpg_read_digits(mpz_ptr z, const char *text, size_t len, const char **end, int base)
{
	const char *p = text;
	const char *limit = text + len;
	if (base == 16 && len > 1 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
		p += 2;
	else if (base == 8 && len > 0 && p[0] == '0')
		p++;
	const char *q = p;
	if (base == 16) {
		while (q < limit && is_hex_digit(static_cast<unsigned char>(*q)))
			q++;
	} else {
		while (q < limit && is_digit_byte(static_cast<unsigned char>(*q))) {
			// an 8 or 9: decimal after all, as the lexer reads 019
			if (base == 8 && *q >= '8') {
				base = 10;
				p = text;
			}
			q++;
		}
	}
	if (q == p) {
		*end = text;
		return -1;
	}
	*end = q;
	size_t n = static_cast<size_t>(q - p);
	char small[128];
	char *digits = n < sizeof small ? small : static_cast<char *>(emalloc(n + 1, "mpg_read_digits", "digits"));
	memcpy(digits, p, n);
	digits[n] = '\0';
	mpz_set_str(z, digits, base);
	if (digits != small)
		free(digits);
	return 0;
}

bool mpg_parse_text(NODE *n, char *text, size_t len, bool allow_nondecimal, bool use_locale)
{
	char *cp = text;
	char *end = text + len;
	while (cp < end && is_space_byte(static_cast<unsigned char>(*cp)))
		cp++;
	if (cp == end) {
		set_kind(n, MPZN);
		mpz_set_ui(n->mpg_i, 0);
		return false;
	}
	while (end > cp && is_space_byte(static_cast<unsigned char>(end[-1])))
		end--;
	// the libraries read up to a NUL: the text is cut there meanwhile
	char save = *end;
	*end = '\0';
	bool whole = parse_trimmed(n, cp, end, allow_nondecimal, use_locale);
	*end = save;
	return whole;
}

bool mpg_parse_number(NODE *n, bool allow_nondecimal, bool use_locale)
{
	return mpg_parse_text(n, n->stptr, n->stlen, allow_nondecimal, use_locale);
}

NODE *mpg_string_to_number(NODE *n)
{
	if ((n->flags & NUMCUR) != 0)
		return n;
	n->flags |= NUMCUR;
	// The decimal point is the one MPFR reads: the locale's only under
	// --use-lc-numeric, when the numeric locale is the user's.
	bool allow_nondecimal = do_non_decimal_data() && !do_traditional();
	if (mpg_parse_number(n, allow_nondecimal, use_locale_numeric != 0)) {
		if ((n->flags & USER_INPUT) != 0) {
			n->flags &= ~STRING;
			n->flags |= NUMBER;
		}
	} else {
		n->flags &= ~USER_INPUT;
	}
	return n;
}

NODE *mpg_make_number_node(AWKNUM d)
{
	NODE *r;
	// infinities are integral but no integer
	if (std::isfinite(d) && d == double_to_integer(d)) {
		r = mpg_new_node(MPZN);
		mpz_set_d(r->mpg_i, d);
	} else {
		r = mpg_new_node(MPFN);
		ieee_fmt(r->mpg_numbr, mpfr_set_d(r->mpg_numbr, d, mp_rounding()));
	}
	return r;
}

// ---------------------------------------------------------------- number to text

NODE *mpg_format_val(const char *format, int index, NODE *n)
{
	if ((n->flags & (MPFN | MPZN)) == 0)
		return format_value(format, index, n);
	if (is_nonfinite(n))
		return set_nonfinite_text(n);
	if ((n->flags & MPZN) != 0 || mpfr_integer_p(n->mpg_numbr) != 0)
		set_number_text(n, "%d", 2, -1);
	else if (index >= 0 && index < fmt_num)
		set_number_text(n, format, fmt_list[index]->stlen, index);
	else
		set_number_text(n, format, strlen(format), -2);  // not in fmt_list: never current
	return n;
}

const char *mpg_format_message(const char *format, ...)
{
	static char *text = nullptr;
	if (text != nullptr) {
		mpfr_free_str(text);
		text = nullptr;
	}
	va_list args;
	va_start(args, format);
	int r = mpfr_vasprintf(&text, format, args);
	va_end(args);
	if (r < 0) {
		text = nullptr;
		return format;
	}
	return text;
}

// ---------------------------------------------------------------- comparison

static inline int sign_of(int c) { return (c > 0) - (c < 0); }

int mpg_cmp(const NODE *l, const NODE *r)
{
	if (((l->flags | r->flags) & (MPFN | MPZN)) == 0)
		return compare_numbers(l, r);
	if ((l->flags & (MPFN | MPZN)) == 0)
		promote_double(const_cast<NODE *>(l));
	if ((r->flags & (MPFN | MPZN)) == 0)
		promote_double(const_cast<NODE *>(r));
	if ((l->flags & MPFN) != 0) {
		// NaN is above every number and equal to NaN
		if (mpfr_nan_p(l->mpg_numbr))
			return (r->flags & MPFN) != 0 && mpfr_nan_p(r->mpg_numbr) ? 0 : 1;
		if ((r->flags & MPFN) != 0)
			return mpfr_nan_p(r->mpg_numbr) ? -1 : sign_of(mpfr_cmp(l->mpg_numbr, r->mpg_numbr));
		return sign_of(mpfr_cmp_z(l->mpg_numbr, r->mpg_i));
	}
	if ((r->flags & MPFN) != 0)
		return mpfr_nan_p(r->mpg_numbr) ? -1 : -sign_of(mpfr_cmp_z(r->mpg_numbr, l->mpg_i));
	return sign_of(mpz_cmp(l->mpg_i, r->mpg_i));
}

// ---------------------------------------------------------------- NR and FNR

void mpg_load_counter(NODE *var)
{
	mpz_ptr overflow;
	int64_t *native;
	counter_of(var, &overflow, &native);
	NODE *v = var->value;
	if (mpz_sgn(overflow) == 0 && (v->flags & MPZN) != 0 && mpz_cmp_si(v->mpg_i, *native) == 0)
		return;
	NODE *r = mpg_new_node(MPZN);
	mpz_set_si(r->mpg_i, *native);
	if (mpz_sgn(overflow) != 0)
		mpz_addmul_ui(r->mpg_i, overflow, MP_COUNTER_UNIT);
	var->value = r;
	DEREF(v);
}

bool mpg_counter_carried(NODE *var)
{
	mpz_ptr overflow;
	int64_t *native;
	counter_of(var, &overflow, &native);
	return mpz_sgn(overflow) != 0;
}

int64_t mpg_store_counter(NODE *var)
{
	mpz_ptr overflow;
	int64_t *native;
	counter_of(var, &overflow, &native);
	NODE *v = var->value;
	mpz_srcptr z = v->mpg_i;
	if ((v->flags & MPFN) != 0) {
		mpfr_get_z(mp_int_temp, v->mpg_numbr, MPFR_RNDZ);
		z = mp_int_temp;
	}
	return static_cast<int64_t>(mpz_fdiv_q_ui(overflow, z, MP_COUNTER_UNIT));
}

void mpg_reset_fnr_carry()
{
	mpz_set_ui(fnr_overflow, 0);
}
