// builtin.cpp: the string, numeric, bit, conversion, type, time, system and
// message-catalogue built-ins. rand and srand live in random.cpp.
#include "interp/builtin.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <ctime>
#include <sys/wait.h>

#include "interp/eval.h"
#include "interp/interpret.h"
#include "bignum/mpfr.h"
#include "values/vars.h"
#include "io/io.h"
#include "io/vornmisc.h"
#include "values/array.h"
#include "values/mathlib.h"
#include "values/node.h"
#include "values/msg.h"

// ---------------------------------------------------------------- helpers

// Lint levels: "full" is -L, "invalid" is --lint=invalid, "any" either.
static inline bool full_lint() { return (option_flags & (OPT_LINT | OPT_LINT_INVALID)) == OPT_LINT; }
// Both tests compare the two masked bits with a single one, so if both bits were set neither
// function would answer true.
static inline bool invalid_lint() { return (option_flags & (OPT_LINT | OPT_LINT_INVALID)) == OPT_LINT_INVALID; }

// substr's indexes and lengths stop at the largest unsigned 32-bit value.
static const double SIZE_LIMIT = 4294967295.0;
// The first double too large for a uint64_t; converting it or anything above would be undefined.
static const double TWO_TO_64 = 18446744073709551616.0;

// Keeps 53 bits counted from the lowest set bit, as many as a double's significand holds, so that
// the conversion to double is exact. The high bits are dropped, not the low ones: with all 64 bits
// set the shift is 0 and 2^53 - 1 = 9007199254740991 remains. Or-ing in bit 11 limits the shift to
// 11, where the mask reaches bit 63, and keeps __builtin_ctzll from being called with 0, which is
// undefined.
uint64_t keep_exact_bits(uint64_t n)
{
	int shift = __builtin_ctzll(n | (uint64_t{1} << 11));
	return n & ((uint64_t{1} << 53) - 1) << shift;
}

static NODE *make_integer_result(uint64_t n)
{
	return make_number_node(static_cast<double>(keep_exact_bits(n)));
}

// The bit built-ins' operand: truncated toward zero; 2^64 and above (and
// NaN) give 0. Callers have refused negative values already.
static uint64_t to_uint64_bits(double d)
{
	d = double_to_integer(d);
	// Written as a negated range so that NaN, which fails both comparisons, ends up here.
	if (!(d >= 0 && d < TWO_TO_64))
		return 0;
	return double_to_uint64(d);
}


// The flags are tested on what fixtype returns, so that a value whose type was still open is
// settled before it is judged.
static inline bool settled_number(NODE *n) { return (fixtype(n)->flags & NUMBER) != 0; }
static inline bool settled_string(NODE *n) { return (fixtype(n)->flags & STRING) != 0; }

// Pops a scalar and answers its number; `lint_text`, when given, is the
// (fixed) lint message for a value that is not a number.
static double pop_numeric(const char *lint_text)
{
	NODE *t = POP_SCALAR();
	if (lint_text != nullptr && do_lint() && !settled_number(t))
		lintwarn("%s", lint_text);
	// The number has to be read before DEREF, which may free the node.
	double d = value_double(force_number(t));
	DEREF(t);
	return d;
}

// Pops a scalar forced to a string; `lint_text`, when given, is the lint
// message for a value that is not a string. The caller releases it.
static NODE *pop_text(const char *lint_text)
{
	NODE *t = POP_SCALAR();
	if (lint_text != nullptr && do_lint() && !settled_string(t))
		lintwarn("%s", lint_text);
	return force_string(t);
}

static inline NODE *empty_result() { return make_string("", 0); }

// Kept out of line so that the lint path adds no code to the inlined pop_math_arg.
VORN_NOINLINE VORN_COLD static void lint_not_number(NODE *t, const char *lint_text)
{
	if (!settled_number(t))
		lintwarn("%s", lint_text);
}

// Pops a number for the one-argument math built-ins; the caller hands the
// node to number_result. `lint_text` as for pop_numeric. Inline: int() and
// sqrt() in a loop are little more than this.
VORN_ALWAYS_INLINE static inline NODE *pop_math_arg(const char *lint_text, double *d)
{
	NODE *t = POP_SCALAR();
	if (do_lint())
		lint_not_number(t, lint_text);
	// A node with neither MPFN nor MPZN has its value directly in `number`, which saves the call
	// in the common case.
	NODE *n = force_number(t);
	*d = (n->flags & (MPFN | MPZN)) != 0 ? value_double(n) : n->number;
	return t;
}

// The result `r` in the popped argument's node when nothing else holds
// it and it is a bare number: the loop of int(), sqrt() ... then frees and
// makes no node.
static inline NODE *number_result(NODE *t, double r)
{
	// The flags are compared for equality, not masked: a node carrying anything more, such as a
	// text form of the old number, would keep it beside the new value.
	if (t->valref == 1 && t->flags == (MALLOC | NUMCUR | NUMBER)) {
		t->number = r;
		return t;
	}
	DEREF(t);
	return make_number_node(r);
}

// ---------------------------------------------------------------- strings

NODE *do_length(int nargs)
{
	(void) nargs;
	// POP rather than POP_SCALAR, because an array is a valid argument here.
	NODE *t = POP();
	if (t->type == Node_var_array) {
		static bool warned;
		if (do_posix())
			fatal("length: received array argument");
		if (do_lint_extensions() && !warned) {
			warned = true;
			lintwarn("`length(array)' is a vorn extension");
		}
		return make_number(static_cast<double>(assoc_length(t)));
	}
	vorn_assert(t->type == Node_val);
	if (do_lint() && !settled_string(t))
		lintwarn("length: received non-string argument");
	// The length is taken before the node is released.
	size_t len = force_string(t)->stlen;
	DEREF(t);
	return make_number(static_cast<double>(len));
}

// Arguments come off the stack last first: length, start, string. The arithmetic stays in doubles
// until both values are known to lie within the string, so huge numbers and NaN never reach an
// integer conversion. For substr("hello", 2, 3) the offset `indx` is 1 and the length 3, giving
// "ell".
NODE *do_substr(int nargs)
{
	double d_length = 0;
	if (nargs == 3)
		d_length = pop_numeric(nullptr);
	NODE *ti = POP_SCALAR();
	double d_index = value_double(force_number(ti));
	DEREF(ti);
	NODE *t1 = force_string(POP_SCALAR());

	bool any_lint = do_lint();
	double length = 0;
	if (nargs == 3) {
		// The negated test also catches NaN. A length such as 0.5 ends here too, since it would
		// truncate to nothing.
		if (!(d_length >= 1)) {
			if (full_lint())
				lintwarn("substr: length %g is not >= 1", d_length);
			else if (invalid_lint() && !(d_length >= 0))
				lintwarn("substr: length %g is not >= 0", d_length);
			DEREF(t1);
			return empty_result();
		}
		if (any_lint) {
			if (double_to_integer(d_length) != d_length)
				lintwarn("substr: non-integer length %g will be truncated", d_length);
			if (d_length > SIZE_LIMIT)
				lintwarn("substr: length %g too big for string indexing, truncating to %g",
					 d_length, SIZE_LIMIT);
		}
		length = d_length < SIZE_LIMIT ? double_to_integer(d_length) : SIZE_LIMIT;
	}

	double indx;
	if (!(d_index >= 1)) {
		// a start before the string keeps the length as given
		if (any_lint)
			lintwarn("substr: start index %g is invalid, using 1", d_index);
		d_index = 1;
		indx = 0;
	} else {
		if (any_lint && double_to_integer(d_index) != d_index)
			lintwarn("substr: non-integer start index %g will be truncated", d_index);
		// From the 1-based start to a 0-based offset, fraction cut off: 3.5 gives 2.
		indx = d_index <= SIZE_LIMIT ? double_to_integer(d_index - 1) : SIZE_LIMIT;
	}

	double src_len = static_cast<double>(t1->stlen);
	// Without a length the rest of the string is meant. This is negative when the start lies
	// beyond the end, but the checks below return before it is used.
	if (nargs == 2) {
		length = src_len - indx;
		d_length = length;
	}

	if (t1->stlen == 0) {
		// Full lint always remarks on an empty source; the weaker level does so only when the call
		// asked for something other than offset 0 and length 0.
		if (full_lint() || (any_lint && (indx != 0 || length != 0)))
			lintwarn("substr: source string is zero length");
		DEREF(t1);
		return empty_result();
	}
	// For substr("abc", 4) the offset is 3, equal to the length, and the result is empty.
	if (indx >= src_len) {
		if (any_lint)
			lintwarn("substr: start index %g is past end of string", d_index);
		DEREF(t1);
		return empty_result();
	}
	// For substr("hello", 4, 10) the offset is 3, 2 bytes remain, and the length is cut from 10 to
	// 2: "lo".
	if (length > src_len - indx) {
		if (any_lint)
			lintwarn("substr: length %g at start index %g exceeds length of first argument (%lu)",
				 d_length, d_index, static_cast<unsigned long>(t1->stlen));
		length = src_len - indx;
	}

	// both are whole numbers within the string now
	size_t off = static_cast<size_t>(double_to_int64(indx));
	size_t cnt = static_cast<size_t>(double_to_int64(length));
	// The text is copied out of t1, so t1 can be released only after this.
	NODE *r = make_string(t1->stptr + off, cnt);
	DEREF(t1);
	return r;
}

// Copies `n` bytes from `src` to `dst`, switching the case of the letters
// in [lo, hi] ('A'..'Z' or 'a'..'z'): the letters of the two cases differ
// in bit 5 only. Sixteen bytes a step: tolower over every record is hot.
static void copy_mapped(unsigned char *dst, const unsigned char *src, size_t n,
			unsigned char lo, unsigned char hi)
{
	typedef unsigned char bytes16 __attribute__((vector_size(16)));
	size_t i = 0;
	// Whole blocks only; for 35 bytes this makes two steps and leaves 3 bytes to the loop below.
	for (; i + 16 <= n; i += 16) {
		bytes16 w;
		// memcpy because neither pointer need be aligned to 16 bytes.
		memcpy(&w, src + i, 16);
		// Each byte of `in` is 0xff where the letter is in range and 0 elsewhere, so the xor flips
		// bit 5 of exactly those bytes: 'A' 0x41 becomes 'a' 0x61. Bytes above 0x7f are out of
		// range and pass unchanged, which leaves multibyte characters intact.
		bytes16 in = reinterpret_cast<bytes16>((w >= lo) & (w <= hi));
		w ^= in & 0x20;
		memcpy(dst + i, &w, 16);
	}
	for (; i < n; i++) {
		unsigned char c = src[i];
		dst[i] = c >= lo && c <= hi ? static_cast<unsigned char>(c ^ 0x20) : c;
	}
}

// Copies the popped argument with the letters in [lo, hi] in the other case.
static NODE *map_case(const char *lint_text, unsigned char lo, unsigned char hi)
{
	NODE *t = POP_SCALAR();
	if (do_lint()) {
		vorn_assert(t->type == Node_val);
		if (!settled_string(t))
			lintwarn("%s", lint_text);
	}
	force_string(t);
	size_t len = t->stlen;
	// One byte more than the text, for the terminator. The result node adopts this buffer, so it
	// is not freed here.
	char *text = static_cast<char *>(emalloc(len + 1, "map_case", "text"));
	copy_mapped(reinterpret_cast<unsigned char *>(text), reinterpret_cast<const unsigned char *>(t->stptr),
		    len, lo, hi);
	text[len] = '\0';
	DEREF(t);
	return make_str_node(text, len, TEXT_ADOPTED);
}

NODE *do_tolower(int nargs)
{
	(void) nargs;
	return map_case("tolower: received non-string argument", 'A', 'Z');
}

NODE *do_toupper(int nargs)
{
	(void) nargs;
	return map_case("toupper: received non-string argument", 'a', 'z');
}

// Compares like memcmp, but with ASCII capitals folded to lower case first; other bytes compare by
// their unsigned value. Folding downwards affects the order: '_' (95) sorts before 'A', which
// counts as 97. Both buffers must hold at least n bytes; n = 0 gives equality.
int casefold_memcmp(const char *a, const char *b, size_t n)
{
	for (size_t i = 0; i < n; i++) {
		int ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
		if (ca >= 'A' && ca <= 'Z')
			ca += 'a' - 'A';
		if (cb >= 'A' && cb <= 'Z')
			cb += 'a' - 'A';
		if (ca != cb)
			return ca - cb;
	}
	return 0;
}

// ---------------------------------------------------------------- arithmetic

NODE *do_int(int nargs)
{
	(void) nargs;
	double x;
	NODE *t = pop_math_arg("int: received non-numeric argument", &x);
	// Drops the fraction toward zero: int(-3.7) is -3.
	return number_result(t, double_to_integer(x));
}

NODE *do_sqrt(int nargs)
{
	(void) nargs;
	double x;
	NODE *t = pop_math_arg("sqrt: received non-numeric argument", &x);
	// Just a warning: the root is still computed and returned.
	if (x < 0)
		warning("sqrt: called with negative argument %g", x);
	return number_result(t, math_sqrt(x));
}

NODE *do_exp(int nargs)
{
	(void) nargs;
	double x;
	NODE *t = pop_math_arg("exp: received non-numeric argument", &x);
	// The math library sets errno on failure but does not clear it on success, so an ERANGE left
	// from earlier would cause a false warning.
	errno = 0;
	double r = libm.exp(x);
	if (errno == ERANGE)
		warning("exp: argument %g is out of range", x);
	return number_result(t, r);
}

NODE *do_log(int nargs)
{
	(void) nargs;
	double x;
	NODE *t = pop_math_arg("log: received non-numeric argument", &x);
	// Zero is let through without a remark; the result is then whatever the library gives for it.
	if (x < 0)
		warning("log: received negative argument %g", x);
	return number_result(t, libm.log(x));
}

NODE *do_sin(int nargs)
{
	(void) nargs;
	double x;
	NODE *t = pop_math_arg("sin: received non-numeric argument", &x);
	return number_result(t, libm.sin(x));
}

NODE *do_cos(int nargs)
{
	(void) nargs;
	double x;
	NODE *t = pop_math_arg("cos: received non-numeric argument", &x);
	return number_result(t, libm.cos(x));
}

NODE *do_atan2(int nargs)
{
	(void) nargs;
	// The second argument is on top of the stack. Both are popped before the array checks, and
	// both numbers are read before either node is released.
	NODE *t2 = POP();
	NODE *t1 = POP();
	if (t2->type == Node_var_array)
		pop_scalar_fatal(t2);
	if (t1->type == Node_var_array)
		pop_scalar_fatal(t1);
	if (do_lint()) {
		if (!settled_number(t1))
			lintwarn("atan2: received non-numeric first argument");
		if (!settled_number(t2))
			lintwarn("atan2: received non-numeric second argument");
	}
	double y = value_double(force_number(t1));
	double x = value_double(force_number(t2));
	DEREF(t1);
	DEREF(t2);
	return make_number_node(libm.atan2(y, x));
}

// ---------------------------------------------------------------- bits

enum bit_op { BIT_AND, BIT_OR, BIT_XOR };

static NODE *bitwise(int nargs, bit_op op)
{
	static const char *const names[] = { "and", "or", "xor" };
	const char *name = names[op];
	if (nargs < 2)
		fatal("%s: called with less than two arguments", name);
	// The neutral start value: all ones leaves the first operand of an and unchanged, zero does so
	// for or and xor.
	uint64_t res = op == BIT_AND ? ~uint64_t{0} : 0;
	// The last argument is popped first, so counting down makes `i` the argument's position for
	// the messages. For and(12, 10) the result goes from all ones to 10 and then to 8.
	for (int i = nargs; i > 0; i--) {
		NODE *t = POP_SCALAR();
		if (do_lint() && !settled_number(t))
			lintwarn("%s: argument %d is non-numeric", name, i);
		double val = value_double(force_number(t));
		// Tested before truncation, so -0.5 is refused as well.
		if (val < 0)
			fatal("%s: argument %d negative value %g is not allowed", name, i, val);
		uint64_t u = to_uint64_bits(val);
		switch (op) {
		case BIT_AND: res &= u; break;
		case BIT_OR: res |= u; break;
		case BIT_XOR: res ^= u; break;
		}
		DEREF(t);
	}
	return make_integer_result(res);
}

NODE *do_and(int nargs) { return bitwise(nargs, BIT_AND); }
NODE *do_or(int nargs) { return bitwise(nargs, BIT_OR); }
NODE *do_xor(int nargs) { return bitwise(nargs, BIT_XOR); }

NODE *do_compl(int nargs)
{
	(void) nargs;
	double d = pop_numeric("compl: received non-numeric argument");
	if (d < 0)
		fatal("compl(%f): negative value is not allowed", d);
	if (do_lint() && double_to_integer(d) != d)
		lintwarn("compl(%f): fractional value will be truncated", d);
	// The complement is taken over 64 bits and then cut to what a double holds. For compl(5) the
	// lowest set bit is bit 1, so bits 1 to 53 are kept and the result is 2^54 - 6 =
	// 18014398509481978.
	return make_integer_result(~to_uint64_bits(d));
}

static NODE *shift(bool left)
{
	const char *name = left ? "lshift" : "rshift";
	// The shift count is the last argument and so comes off first.
	NODE *s = POP_SCALAR();
	NODE *v = POP_SCALAR();
	if (do_lint()) {
		if (!settled_number(v))
			lintwarn("%s: received non-numeric first argument", name);
		if (!settled_number(s))
			lintwarn("%s: received non-numeric second argument", name);
	}
	double val = value_double(force_number(v));
	double sh = value_double(force_number(s));
	// Shifting the other way by a negative count is not offered; either negative operand ends the
	// program.
	if (val < 0 || sh < 0)
		fatal("%s(%f, %f): negative values are not allowed", name, val, sh);
	if (do_lint()) {
		if (double_to_integer(val) != val || double_to_integer(sh) != sh)
			lintwarn("%s(%f, %f): fractional values will be truncated", name, val, sh);
		if (sh >= 64)
			lintwarn("%s(%f, %f): too large shift value will give strange results", name, val, sh);
	}
	DEREF(s);
	DEREF(v);
	uint64_t uval = to_uint64_bits(val);
	// Shifting a 64-bit value by 64 or more is undefined in C++, so the count wraps: lshift(1, 65)
	// shifts by 1 and gives 2, and a count of 64 changes nothing.
	unsigned count = static_cast<unsigned>(to_uint64_bits(sh) % 64);
	return make_integer_result(left ? uval << count : uval >> count);
}

NODE *do_lshift(int nargs)
{
	(void) nargs;
	return shift(true);
}

NODE *do_rshift(int nargs)
{
	(void) nargs;
	return shift(false);
}

// ---------------------------------------------------------------- conversion

NODE *do_strtonum(int nargs)
{
	(void) nargs;
	NODE *t = fixtype(POP_SCALAR());
	double d;
	// A value that is already a number, input that looks like one included, is returned as it is;
	// the text is examined for a base only otherwise.
	if ((t->flags & NUMBER) != 0) {
		d = value_double(t);
	} else {
		force_string(t);
		// Ordinary decimal text takes the usual conversion, while text in another base, such as
		// "0x1A" for 26, needs the parser that understands prefixes.
		if (number_base(t->stptr, t->stlen, use_locale_numeric != 0) == 10)
			d = value_double(force_number(t));
		else
			d = parse_nondecimal(t->stptr, t->stlen, nullptr);
	}
	DEREF(t);
	return make_number_node(d);
}

// ---------------------------------------------------------------- types

static void store_text(NODE *array, const char *subs, const char *text)
{
	NODE *sub = make_string(subs, strlen(subs));
	// The slot's old value is released before it is overwritten, and assoc_store is called once
	// the new value is in place. The subscript node made here is then given up.
	NODE **lhs = assoc_lookup(array, sub);
	unref(*lhs);
	*lhs = make_string(text, strlen(text));
	assoc_store(array, sub);
	DEREF(sub);
}

NODE *do_typeof(int nargs)
{
	NODE *dbg = nullptr;
	if (nargs == 2) {
		NODE *a = POP();
		// A variable not yet used as an array is turned into one, so that typeof can fill it for
		// the caller.
		dbg = a->type == Node_var_array ? a : force_to_array(a, false);
		if (dbg->type != Node_var_array)
			fatal("typeof: second argument is not an array");
		// Cleared before the first argument is looked at, so the array ends up with just the
		// entries of this call.
		assoc_clear(dbg);
	}

	NODE *arg = POP();
	const char *res = "unknown";
	// Only a Node_val is released at the end; an array or an untyped variable is left alone.
	bool release = false;
	switch (arg->type) {
	case Node_var_array:
		res = "array";
		if (dbg != nullptr)
			store_text(dbg, "array_type", arg->kind_table->name);
		break;
	case Node_var_new:
		res = "untyped";
		break;
	case Node_val: {
		release = true;
		// Separates a value that was never assigned from an ordinary empty string, which would
		// otherwise both be reported by their STRING flag.
		bool unassigned = arg == Nnull_string || (arg->flags & NULL_FIELD) != 0;
		bool invalid = false;
		// The four flags must match a listed combination exactly. STRING and NUMBER together are
		// accepted just for an unassigned value; on anything else they lead to the warning and the
		// answer "unknown".
		switch (fixtype(arg)->flags & (STRING | NUMBER | USER_INPUT | REGEX)) {
		case NUMBER:
			res = "number";
			break;
		case NUMBER | USER_INPUT:
			res = "strnum";
			break;
		case REGEX:
			res = "regexp";
			break;
		case STRING:
			res = unassigned ? "unassigned" : "string";
			break;
		case STRING | NUMBER:
			if (unassigned)
				res = "unassigned";
			else
				invalid = true;
			break;
		default:
			invalid = true;
			break;
		}
		if (invalid)
			warning("typeof detected invalid flags combination `%s'; please file a bug report.",
				value_flags_text(arg->flags));
		if (dbg != nullptr)
			store_text(dbg, "flags", value_flags_text(arg->flags));
		break;
	}
	case Node_var:
		fatal("typeof: invalid argument type `%s'", nodetype_name(arg->type));
	default:
		fatal("typeof: unknown argument type `%s'", nodetype_name(arg->type));
	}
	if (release)
		DEREF(arg);
	return make_string(res, strlen(res));
}

NODE *do_isarray(int nargs)
{
	(void) nargs;
	NODE *t = POP();
	bool is_array = t->type == Node_var_array;
	// As in do_typeof, an array is not released.
	if (t->type == Node_val)
		DEREF(t);
	return make_number(is_array ? 1 : 0);
}

// ---------------------------------------------------------------- time

static const char def_strftime_format[] = "%a %b %e %H:%M:%S %Z %Y";

// The time type here is the host's 64-bit time_t.
static bool to_time_t(double d, time_t *out)
{
	// The upper bound is excluded because 2^63 itself does not fit in 64 signed bits. NaN fails
	// the range test, and on failure *out keeps its old value.
	d = double_to_integer(d);
	if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
		return false;
	*out = static_cast<time_t>(double_to_int64(d));
	return true;
}

// The format is settled in layers: the built-in default, then PROCINFO["strftime"], then the first
// argument. The arguments themselves are popped in reverse order: the UTC flag, the time, the
// format.
NODE *do_strftime(int nargs)
{
	const char *format = def_strftime_format;
	size_t formatlen = sizeof(def_strftime_format) - 1;
	time_t fclock = time(nullptr);
	bool do_gmt = false;

	if (PROCINFO_node != nullptr && PROCINFO_node->type == Node_var_array) {
		// Made on the first call and kept, so later calls look up the element without building the
		// subscript again.
		static NODE *subs;
		if (subs == nullptr)
			subs = make_string("strftime", 8);
		NODE *val = in_array(PROCINFO_node, subs);
		if (val != nullptr && val->type == Node_val) {
			if (do_lint() && !settled_string(val))
				lintwarn("strftime: format value in PROCINFO[\"strftime\"] has numeric type");
			force_string(val);
			// Points into the element's own text, without a copy.
			format = val->stptr;
			formatlen = val->stlen;
		}
	}

	if (nargs == 3) {
		NODE *t3 = POP_SCALAR();
		do_gmt = eval_truth(t3) != 0;
		DEREF(t3);
	}

	NODE *t1 = nullptr;
	if (nargs >= 2) {
		NODE *t2 = POP_SCALAR();
		if (do_lint() && !settled_number(t2))
			lintwarn("strftime: received non-numeric second argument");
		double clock_val = value_double(force_number(t2));
		DEREF(t2);
		if (!to_time_t(clock_val, &fclock)) {
			if (do_lint())
				lintwarn("strftime: second argument out of range for time_t");
			// The format argument is still on the stack and must be removed before returning
			// early, or the stack would be out of step.
			DEREF(POP_SCALAR());
			return empty_result();
		}
	}

	if (nargs >= 1) {
		t1 = pop_text("strftime: received non-string first argument");
		if (t1->stlen == 0) {
			if (do_lint())
				lintwarn("strftime: received empty format string");
			DEREF(t1);
			return empty_result();
		}
		// `format` now points into t1, which is why t1 is released only after the text has been
		// produced.
		format = t1->stptr;
		formatlen = t1->stlen;
	}

	struct tm tmbuf;
	struct tm *tm = do_gmt ? gmtime_r(&fclock, &tmbuf) : localtime_r(&fclock, &tmbuf);
	// The conversion fails when the year does not fit in an int.
	if (tm == nullptr) {
		unref(t1);
		return empty_result();
	}

	char buf[16384];
	char *bufp = buf;
	size_t bufsize = sizeof(buf);
	size_t len;
	for (;;) {
		// the format is the program's own strftime text
		len = strftime(bufp, bufsize, format, tm);
		// 0 may mean "too small" or an empty expansion; stop growing at 1024 x the format
		if (len > 0 || bufsize >= 1024 * formatlen)
			break;
		// A 40-byte format allows growth up to 40960: the size goes from 16384 to 32768 to 65536
		// and the loop then gives up. For a 2-byte format such as "%p", which may expand to
		// nothing, the limit is 2048 and the first try is the last.
		bufsize *= 2;
		// The first buffer is on the stack and cannot be resized, so the first growth allocates a
		// new one. Nothing is copied, as strftime starts over.
		if (bufp == buf)
			bufp = static_cast<char *>(emalloc(bufsize, "do_strftime", "bufp"));
		else
			bufp = static_cast<char *>(erealloc(bufp, bufsize, "do_strftime", "bufp"));
	}
	NODE *r = make_string(bufp, len);
	if (bufp != buf)
		free(bufp);
	unref(t1);
	return r;
}

NODE *do_systime(int nargs)
{
	(void) nargs;
	return make_number(static_cast<double>(time(nullptr)));
}

// A number sscanf read as a long, as an int; false when it does not fit.
static bool fits_int(long v, int *out)
{
	// *out is written only when the value fits.
	if (v < INT_MIN || v > INT_MAX)
		return false;
	*out = static_cast<int>(v);
	return true;
}

NODE *do_mktime(int nargs)
{
	bool do_gmt = false;
	if (nargs == 2) {
		NODE *t2 = POP_SCALAR();
		do_gmt = eval_truth(t2) != 0;
		DEREF(t2);
	}
	NODE *t1 = pop_text("mktime: received non-string argument");

	// the fields of "%ld %d %d %d %d %d %d", read with strtol so that an
	// overflowing number stays defined (it fails the int checks below)
	long year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, dst = -1;
	// In the order of the text. The seventh field is optional; its default of -1 asks mktime to
	// find out by itself whether daylight saving time applies.
	long *fields[] = { &year, &month, &day, &hour, &minute, &second, &dst };
	int count = 0;
	const char *p = t1->stptr;
	for (long *f : fields) {
		char *stop;
		long v = strtol(p, &stop, 10);
		// No digits could be read: the text has ended or something else follows. The fields read
		// so far count, and fewer than six give -1 below.
		if (stop == p)
			break;
		*f = v;
		p = stop;
		count++;
	}
	// This is only a remark. Values out of range still go on to mktime, which normalizes them:
	// month 13 becomes January of the next year. A second of 60 allows for leap seconds.
	if (do_lint() && (second < 0 || second > 60 || minute < 0 || minute > 59
			  || hour < 0 || hour > 23 || day < 1 || day > 31
			  || month < 1 || month > 12))
		lintwarn("mktime: at least one of the values is out of the default range");
	DEREF(t1);

	struct tm then;
	// Clears the members that are not filled in below. For "2024 3 1 12 0 0" those filled in
	// include tm_year = 124 and tm_mon = 2, as years count from 1900 and months from 0.
	memset(&then, 0, sizeof(then));
	// strtol gives LONG_MIN for a huge negative text: nothing to subtract from
	if (count < 6 || year < LONG_MIN + 1900 || month == LONG_MIN
	    || !fits_int(second, &then.tm_sec) || !fits_int(minute, &then.tm_min)
	    || !fits_int(hour, &then.tm_hour) || !fits_int(day, &then.tm_mday)
	    || !fits_int(month - 1, &then.tm_mon) || !fits_int(year - 1900, &then.tm_year)
	    || !fits_int(dst, &then.tm_isdst))
		return make_number(-1);

	// timegm reads the fields as UTC, mktime as local time.
	time_t t = do_gmt ? timegm(&then) : mktime(&then);
	return make_number(static_cast<double>(t));
}

// ---------------------------------------------------------------- system

NODE *do_system(int nargs)
{
	(void) nargs;
	if (do_sandbox())
		fatal("'system' function not allowed in sandbox mode");
	// Output still held in buffers has to go out first, or it would appear after the command's
	// own.
	flush_all_streams();
	NODE *tmp = pop_text("system: received non-string argument");
	double ret = 0;
	// An empty command is not run and gives 0.
	if (tmp->stlen != 0) {
		// the child gets the default broken-pipe action; ours comes back after
		void (*old_pipe)(int) = signal(SIGPIPE, SIG_DFL);
		int status = system(tmp->stptr);
		// If the old action could not be obtained, SIGPIPE is ignored from here on.
		signal(SIGPIPE, old_pipe == SIG_ERR ? SIG_IGN : old_pipe);
		// POSIX mode returns the raw wait status. Traditional mode divides it by 256: exit code 3
		// is status 768 and gives 3, while death by signal 9 without a core dump gives 9/256 =
		// 0.03515625.
		if (status == -1)
			ret = -1;
		else if (do_posix())
			ret = status;
		else if (do_traditional())
			ret = status / 256.0;
		else
			ret = normalize_exit_status(status);
	}
	DEREF(tmp);
	return make_number(ret);
}

// ---------------------------------------------------------------- message catalogues
// There are no catalogues: each function answers its own text.

// Pops count scalars as strings, the last argument first, into args[0..].
static void pop_texts(NODE **args, int count)
{
	// Filling from the end puts the arguments into `args` in the order they were written.
	for (int i = count - 1; i >= 0; i--)
		args[i] = force_string(POP_SCALAR());
}

static void release_all(NODE **args, int count)
{
	for (int i = 0; i < count; i++)
		DEREF(args[i]);
}

// The first argument is returned as a new string, since the popped nodes are released. Any domain
// and category are popped only to clear them off the stack. At most three arguments fit.
NODE *do_dcgettext(int nargs)
{
	NODE *args[3];
	pop_texts(args, nargs);
	NODE *r = make_string(args[0]->stptr, args[0]->stlen);
	release_all(args, nargs);
	return r;
}

NODE *do_dcngettext(int nargs)
{
	// Slots 0 and 1 take the two texts, 3 and 4 the domain and category; slot 2 stands for the
	// count, which is popped as a number and kept apart.
	NODE *args[5];
	// domain and category above the count, the count, then the two texts
	if (nargs > 3)
		pop_texts(args + 3, nargs - 3);
	NODE *c = POP_SCALAR();
	double d = value_double(force_number(c));
	DEREF(c);
	pop_texts(args, 2);
	// The count is cut to its low 32 bits after dropping the fraction, so 1.9 and 4294967297 both
	// become 1 and pick the first text.
	uint32_t number = static_cast<uint32_t>(double_to_int64(double_to_integer(d)));
	NODE *pick = number == 1 ? args[0] : args[1];
	NODE *r = make_string(pick->stptr, pick->stlen);
	release_all(args, 2);
	if (nargs > 3)
		release_all(args + 3, nargs - 3);
	return r;
}

NODE *do_bindtextdomain(int nargs)
{
	NODE *args[2];
	pop_texts(args, nargs);
	// The answer is the first argument itself; a second one is popped and released without effect.
	NODE *r = make_string(args[0]->stptr, args[0]->stlen);
	release_all(args, nargs);
	return r;
}
