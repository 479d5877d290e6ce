// eval.cpp: comparison and truth, the power operator, compound assignment,
// the number-format list, case folding, the interpreter's special-variable
// hooks, the ERRNO setters and the name printers.
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cctype>
#include <cstring>

#include "interp/eval.h"
#include "interp/builtin.h"
#include "interp/interpret.h"
#include "values/mathlib.h"
#include "values/node.h"
#include "values/array.h"
#include "values/msg.h"
#include "bignum/mpfr.h"
#include "values/vars.h"
#include "ext/vornapi.h"
#include "io/field.h"
#include "io/io.h"

// Decides how values compare and whether they are true, computes powers and compound assignments,
// and keeps the special variables in step with the C globals. Comparison and truth settle a
// value's type with fixtype first, then work on numbers where they can and on text otherwise. The
// set_ hooks carry a variable's new value into its global, so they belong after an assignment; the
// update_ functions carry a counter back into its variable, so they belong before a read. CONVFMT
// and OFMT share one list of format texts and are known by their index in it. The name tables at
// the end are indexed directly by enum value.
const char *CONVFMT = "%.6g";
// Stays -1 until set_CONVFMT first runs; from then on it is an index into fmt_list.
int CONVFMTidx = -1;
const char *OFMT = "%.6g";
int OFMTidx = -1;

// One node per distinct format text, in order of first use. The functions here only append, so an
// index stays valid even when the array itself moves as it grows.
NODE **fmt_list;
int fmt_num;
// Slots allocated in fmt_list, of which the first fmt_num are filled.
static int fmt_size;

int IGNORECASE;
char *OFS;
size_t OFSlen;
// Bytes allocated for OFS, the closing NUL included. It grows for a longer separator and is kept
// for a shorter one.
static size_t OFS_capacity;
const char *ORS = "\n";
size_t ORSlen = 1;
const char *TEXTDOMAIN = "messages";
// Holds 0 to 3 after set_BINMODE: "r" gives 1, "w" gives 2, and both together give 3.
int BINMODE;

// ---------------------------------------------------------------- case folding

// A..Z and the ISO 8859-1 capitals fold to their small letters.
char casetable[256] = {
	'\000', '\001', '\002', '\003', '\004', '\005', '\006', '\007',
	'\010', '\011', '\012', '\013', '\014', '\015', '\016', '\017',
	'\020', '\021', '\022', '\023', '\024', '\025', '\026', '\027',
	'\030', '\031', '\032', '\033', '\034', '\035', '\036', '\037',
	'\040', '\041', '\042', '\043', '\044', '\045', '\046', '\047',
	'\050', '\051', '\052', '\053', '\054', '\055', '\056', '\057',
	'\060', '\061', '\062', '\063', '\064', '\065', '\066', '\067',
	'\070', '\071', '\072', '\073', '\074', '\075', '\076', '\077',
	'\100', '\141', '\142', '\143', '\144', '\145', '\146', '\147',
	'\150', '\151', '\152', '\153', '\154', '\155', '\156', '\157',
	'\160', '\161', '\162', '\163', '\164', '\165', '\166', '\167',
	'\170', '\171', '\172', '\133', '\134', '\135', '\136', '\137',
	'\140', '\141', '\142', '\143', '\144', '\145', '\146', '\147',
	'\150', '\151', '\152', '\153', '\154', '\155', '\156', '\157',
	'\160', '\161', '\162', '\163', '\164', '\165', '\166', '\167',
	'\170', '\171', '\172', '\173', '\174', '\175', '\176', '\177',
	'\200', '\201', '\202', '\203', '\204', '\205', '\206', '\207',
	'\210', '\211', '\212', '\213', '\214', '\215', '\216', '\217',
	'\220', '\221', '\222', '\223', '\224', '\225', '\226', '\227',
	'\230', '\231', '\232', '\233', '\234', '\235', '\236', '\237',
	'\240', '\241', '\242', '\243', '\244', '\245', '\246', '\247',
	'\250', '\251', '\252', '\253', '\254', '\255', '\256', '\257',
	'\260', '\261', '\262', '\263', '\264', '\265', '\266', '\267',
	'\270', '\271', '\272', '\273', '\274', '\275', '\276', '\277',
	'\340', '\341', '\342', '\343', '\344', '\345', '\346', '\347',
	'\350', '\351', '\352', '\353', '\354', '\355', '\356', '\357',
	'\360', '\361', '\362', '\363', '\364', '\365', '\366', '\327',
	'\370', '\371', '\372', '\373', '\374', '\375', '\376', '\337',
	'\340', '\341', '\342', '\343', '\344', '\345', '\346', '\347',
	'\350', '\351', '\352', '\353', '\354', '\355', '\356', '\357',
	'\360', '\361', '\362', '\363', '\364', '\365', '\366', '\367',
	'\370', '\371', '\372', '\373', '\374', '\375', '\376', '\377',
};

// Refits the upper half of casetable to the locale, so the locale has to be set before the first
// call that gets past the test. The ASCII half is left alone, and in traditional mode the whole
// table keeps its initial contents.
void init_casefold_table()
{
	static bool done;
	if (done || do_traditional())
		return;
	done = true;
	// the C locale has no letters above 0x7f: those bytes fold to themselves
	if (ctype_is_c_locale()) {
		for (int i = 0x80; i < 0x100; i++)
			casetable[i] = static_cast<char>(i);
		return;
	}
	// Here the upper half folds the other way from ASCII, small letter to capital: in an ISO
	// 8859-1 locale 0xe9 maps to 0xc9 and 0xc9 to itself. The direction does not matter for
	// equality, as long as both cases of a letter land on the same byte.
	for (int i = 0x80; i < 0x100; i++) {
		if (islower(i) && toupper(i) != i)
			casetable[i] = static_cast<char>(toupper(i));
		else
			casetable[i] = static_cast<char>(i);
	}
}

// ---------------------------------------------------------------- comparison

static inline int length_sign(size_t l1, size_t l2)
{
	// Gives 1, 0 or -1. The lengths are unsigned, so a plain subtraction would wrap when l1 is the
	// smaller.
	return (l1 > l2) - (l1 < l2);
}

// Orders two texts by the locale's collation. strcoll stops at the first NUL, so it gets the whole
// texts only when neither contains one.
static int posix_collate(const NODE *a, const NODE *b)
{
	if (memchr(a->stptr, '\0', a->stlen) == nullptr && memchr(b->stptr, '\0', b->stlen) == nullptr)
		return strcoll(a->stptr, b->stptr);
	size_t len = a->stlen < b->stlen ? a->stlen : b->stlen;
	// With a NUL inside either text, each byte becomes a string of its own and is collated singly,
	// so the bytes after the NUL still count.
	for (size_t i = 0; i < len; i++) {
		char s1[2] = { a->stptr[i], '\0' };
		char s2[2] = { b->stptr[i], '\0' };
		int r = strcoll(s1, s2);
		if (r != 0)
			return r;
	}
	return 0;
}

// Returns a negative, zero or positive result for a before, equal to or after b. Two numbers
// compare as numbers; if either one is not a number, both are compared as text. use_byte_order
// matters only in POSIX mode, where it bypasses the locale's collation.
int compare_nodes(NODE *a, NODE *b, bool use_byte_order)
{
	if (a == b)
		return 0;
	vorn_assert(a->type == Node_val);
	vorn_assert(b->type == Node_val);
	a = fixtype(a);
	b = fixtype(b);
	if ((a->flags & NUMBER) != 0 && (b->flags & NUMBER) != 0)
		return number_ops.compare(a, b);

	a = force_string(a);
	b = force_string(b);
	size_t l1 = a->stlen, l2 = b->stlen;
	// An empty text sorts before a non-empty one and equals another empty one, so the code below
	// has at least one byte on each side.
	if (l1 == 0 || l2 == 0)
		return length_sign(l1, l2);

	if (do_posix() && !use_byte_order)
		return posix_collate(a, b);

	size_t len = l1 < l2 ? l1 : l2;
	if (IGNORECASE) {
		const unsigned char *p1 = reinterpret_cast<const unsigned char *>(a->stptr);
		const unsigned char *p2 = reinterpret_cast<const unsigned char *>(b->stptr);
		for (size_t i = 0; i < len; i++) {
			// Folded bytes compare as signed values, so one of 0x80 or above counts as negative
			// and sorts before ASCII. The memcmp branch compares unsigned bytes and puts it after.
			signed char c1 = static_cast<signed char>(casetable[p1[i]]);
			signed char c2 = static_cast<signed char>(casetable[p2[i]]);
			if (c1 != c2)
				return c1 - c2;
		}
	} else {
		int r = memcmp(a->stptr, b->stptr, len);
		if (r != 0)
			return r;
	}
	// The shorter text ran out with no difference found, so it sorts first: "ab" comes before
	// "abc".
	return length_sign(l1, l2);
}

// Compares the top two stack values, the right operand being on top. It pops the right one but
// leaves the left one's slot in place, and releases both references. The caller must therefore
// overwrite that slot with its result and not read the old value from it. Only kind 0 asks for
// byte order.
int compare_scalars(int kind)
{
	NODE *t2 = POP();
	if (t2->type == Node_var_array)
		fatal("attempt to use array `%s' in a scalar context", array_vname(t2));
	NODE *t1 = TOP();
	if (t1->type == Node_var_array) {
		DEREF(t2);
		fatal("attempt to use array `%s' in a scalar context", array_vname(t1));
	}
	int r = compare_nodes(t1, t2, kind == 0);
	DEREF(t1);
	DEREF(t2);
	return r;
}

// A number value other than zero; big numbers by their own test.
static bool number_is_nonzero(const NODE *v)
{
	if ((v->flags & MPFN) != 0)
		return mpfr_zero_p(v->mpg_numbr) == 0;
	if ((v->flags & MPZN) != 0)
		return mpz_sgn(v->mpg_i) != 0;
	// A NaN is unequal to zero, so it counts as nonzero.
	return v->number != 0.0;
}

// A value that is not a number after fixtype is true when its text is not empty, so a plain string
// "0" is true while the number 0 is false.
int eval_truth(NODE *v)
{
	v = fixtype(v);
	if ((v->flags & NUMBER) == 0)
		return v->stlen != 0;
	return number_is_nonzero(v);
}

// Raises x to y by repeated squaring when y is a whole number that fits 32 bits, and leaves other
// exponents to libm.pow.
AWKNUM calc_power(AWKNUM x, AWKNUM y)
{
	int32_t n = double_to_int32(y);
	// A fraction, a NaN or a value out of range does not survive the round trip through int32_t,
	// which is how it is told apart.
	if (static_cast<double>(n) != y)
		return libm.pow(x, y);
	// Anything to the power 0 is 1, even a NaN. The early return is also needed by the loop below,
	// which waits for m to reach 1 and would never end from 0.
	if (n == 0)
		return 1;
	// Negating in unsigned arithmetic keeps the lowest int32_t defined: -2147483648 becomes
	// 2147483648, which a signed negation could not hold.
	uint32_t m = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
	AWKNUM mult = 1;
	// x holds the current square and mult collects the odd bits. For y = 5: m = 5 puts x into mult
	// and squares x; m = 2 only squares it to the fourth power; m = 1 ends the loop, and mult * x
	// is the fifth power.
	while (m != 1) {
		if ((m & 1) != 0)
			mult *= x;
		m /= 2;
		x *= x;
	}
	AWKNUM p = mult * x;
	// A negative exponent takes the reciprocal at the end, so 2 to the -2 is 1 / 4 = 0.25.
	return n < 0 ? 1 / p : p;
}

// Carries out `lhs op= rhs`. The address of the target is on top of the stack with the right
// operand below it; the operand's slot is reused for the result, so the assignment can itself
// serve as a value.
void compound_assign(OPCODE op)
{
	NODE **lhs = POP_ADDRESS();
	NODE *t1 = *lhs;
	AWKNUM x1 = force_number(t1)->number;
	NODE *t2 = TOP_SCALAR();
	AWKNUM x2 = force_number(t2)->number;
	// Both numbers are already copied out, so the operand can go. Releasing it before the valref
	// test matters for `x += x`: the stack's reference to the same node no longer counts, and the
	// node may be reused.
	DEREF(t2);

	AWKNUM r;
	switch (op) {
	case Op_assign_times:
		r = x1 * x2;
		break;
	case Op_assign_quotient:
		if (x2 == 0)
			fatal("division by zero attempted in `/='");
		r = x1 / x2;
		break;
	case Op_assign_mod:
		if (x2 == 0)
			fatal("division by zero attempted in `%%='");
		r = libm.fmod(x1, x2);
		break;
	case Op_assign_plus:
		r = x1 + x2;
		break;
	case Op_assign_minus:
		r = x1 - x2;
		break;
	case Op_assign_exp:
		r = calc_power(x1, x2);
		break;
	default:
		fatal("internal error line %d, file: %s", __LINE__, __FILE_NAME__);
	}

	// The node is overwritten only if the variable is its sole holder and its flags are exactly
	// those of a plain number. A cached text adds STRCUR, which fails the test, so no text of the
	// old number can outlive the change. For an unshared plain 4, `x *= 3` writes 12 in place with
	// no allocation.
	if (t1->valref == 1 && t1->flags == (MALLOC | NUMCUR | NUMBER)) {
		t1->number = r;
	} else {
		DEREF(t1);
		t1 = *lhs = number_ops.make_number(r);
	}
	// One reference belongs to the variable and this second one to the stack slot.
	t1->valref++;
	REPLACE(t1);
}

// ---------------------------------------------------------------- formats

// The text of a valid number format: % flags digits . digits [efgEFG].
static bool good_format(const char *s, size_t len)
{
	// Takes "%.6g" and "%5.2f", but not "%d" or "%6g", since the point is required. The digits on
	// either side of it may be missing.
	const char *end = s + len;
	if (s == end || *s++ != '%')
		return false;
	// strchr also finds the NUL that ends its set, so a NUL byte in the text has to be ruled out
	// separately.
	while (s < end && strchr(" +-#'", *s) != nullptr && *s != '\0')
		s++;
	while (s < end && isdigit(static_cast<unsigned char>(*s)))
		s++;
	if (s == end || *s++ != '.')
		return false;
	while (s < end && isdigit(static_cast<unsigned char>(*s)))
		s++;
	// Exactly one byte must be left. Testing that first also keeps *s from being read at the end
	// of the text.
	return s + 1 == end && strchr("efgEFG", *s) != nullptr && *s != '\0';
}

// Returns the position of n's text in fmt_list, appending it if it is new. Equal texts share one
// index, so formats can be compared by number instead of by text.
int fmt_index(NODE *n)
{
	if (fmt_list == nullptr) {
		fmt_size = 4;
		fmt_list = static_cast<NODE **>(emalloc(fmt_size * sizeof(NODE *), "fmt_index", "fmt_list"));
	}
	n = force_string(n);
	// The warning below prints the text with %s, so it is closed with a NUL for the time being.
	// The byte overwritten must be put back on every way out, including the early return for a
	// known format.
	char save = n->stptr[n->stlen];
	n->stptr[n->stlen] = '\0';

	// Format texts match byte for byte: IGNORECASE must not fold "%E" into "%e".
	for (int i = 0; i < fmt_num; i++) {
		NODE *f = fmt_list[i];
		if (f->stlen == n->stlen && memcmp(f->stptr, n->stptr, n->stlen) == 0) {
			n->stptr[n->stlen] = save;
			return i;
		}
	}

	// Known texts have already returned, so a bad format is reported when it is first added and
	// not at each later use.
	if (do_lint() && !good_format(n->stptr, n->stlen)) {
		const char *which = "";
		if (CONVFMT_node != nullptr && n == CONVFMT_node->value)
			which = "CONV";
		else if (OFMT_node != nullptr && n == OFMT_node->value)
			which = "O";
		lintwarn("bad `%sFMT' specification `%s'", which, n->stptr);
	}

	// The list doubles when full, from 4 to 8 and so on. Only the array of pointers moves; the
	// nodes stay put, so text pointers taken from them remain good.
	if (fmt_num == fmt_size) {
		fmt_size *= 2;
		fmt_list = static_cast<NODE **>(erealloc(fmt_list, fmt_size * sizeof(NODE *), "fmt_index", "fmt_list"));
	}
	n->stptr[n->stlen] = save;
	// A text of its own: a number's text is remade under the next CONVFMT,
	// and CONVFMT and OFMT point into this one.
	fmt_list[fmt_num] = make_string(n->stptr, n->stlen);
	return fmt_num++;
}

// ---------------------------------------------------------------- hooks

void set_OFS()
{
	// The first call only takes over the separator. On later ones, if the record's text is out of
	// date, all fields are split and the text is rebuilt now, while OFS and OFSlen still hold the
	// previous separator; copying the new one first would join the old fields with it.
	static bool first = true;
	if (first) {
		first = false;
	} else if (!record_valid) {
		field_reference(SPLIT_ALL, nullptr);
		rebuild_record();
	}
	NODE *v = force_string(OFS_node->value);
	// OFS is a copy in its own buffer, so it does not depend on the life of the variable's value.
	// The extra byte is for the NUL.
	if (OFS == nullptr || v->stlen + 1 > OFS_capacity) {
		OFS_capacity = v->stlen + 1;
		OFS = static_cast<char *>(erealloc(OFS, OFS_capacity, "set_OFS", "OFS"));
	}
	memcpy(OFS, v->stptr, v->stlen);
	OFS[v->stlen] = '\0';
	OFSlen = v->stlen;
}

void set_ORS()
{
	NODE *v = force_string(ORS_node->value);
	// Nothing is copied: ORS points into the value's own text, so this hook has to run again
	// whenever the variable gets another value. The length is kept apart, so a NUL inside the
	// separator counts.
	ORS = v->stptr;
	ORSlen = v->stlen;
}

void set_OFMT()
{
	OFMTidx = fmt_index(OFMT_node->value);
	// The pointer is taken from the list's node rather than from the variable, so it outlasts a
	// new assignment to OFMT.
	OFMT = fmt_list[OFMTidx]->stptr;
}

// True when CONVFMT is well formed and at most 8 bytes long: "%.6g" qualifies, while "%d" and the
// 9-byte "%010.123f" do not. It stays false until set_CONVFMT has run.
bool convfmt_is_plain = false;

void set_CONVFMT()
{
	CONVFMTidx = fmt_index(CONVFMT_node->value);
	NODE *f = fmt_list[CONVFMTidx];
	CONVFMT = f->stptr;
	convfmt_is_plain = f->stlen <= 8 && good_format(f->stptr, f->stlen);
}

void set_TEXTDOMAIN()
{
	NODE *v = force_string(TEXTDOMAIN_node->value);
	// Points into the value's text, as ORS does, but without a length, so readers see it only up
	// to the first NUL.
	TEXTDOMAIN = v->stptr;
}

// Derives the lint options afresh from LINT. An empty string or zero turns lint off, "invalid"
// sets OPT_LINT_INVALID alone, and any other string or nonzero number sets OPT_LINT. The string
// "0" therefore turns it on.
void set_LINT()
{
	NODE *v = fixtype(LINT_node->value);
	// Read before the flags are cleared, since the warning at the end needs the earlier state.
	bool was_on = do_lint();
	// Going back to plain warnings first undoes an earlier "fatal", which would otherwise stay in
	// force under the new value.
	lint_func = report_warning;
	option_flags &= ~(OPT_LINT | OPT_LINT_INVALID);

	if ((v->flags & STRING) != 0) {
		v = force_string(v);
		if (v->stlen == 0) {
			// lint stays off
		} else if (v->stlen == 7 && memcmp(v->stptr, "invalid", 7) == 0) {
			option_flags |= OPT_LINT_INVALID;
		} else {
			option_flags |= OPT_LINT;
			if (v->stlen == 5 && memcmp(v->stptr, "fatal", 5) == 0)
				lint_func = report_fatal;
		}
	} else if (number_is_nonzero(force_number(v))) {
		option_flags |= OPT_LINT;
	}

	if (was_on && !do_lint())
		warning("turning off `--lint' due to assignment to `LINT'");
	// Comes last, once option_flags has its final value.
	refresh_service_lint_flag();
}

// A number turns case folding on when nonzero, a string when not empty; traditional mode forces it
// off whatever the value.
void set_IGNORECASE()
{
	static bool warned;
	if ((do_lint() || do_traditional()) && !warned) {
		warned = true;
		lintwarn("`IGNORECASE' is a vorn extension");
	}
	if (do_traditional()) {
		IGNORECASE = 0;
	} else {
		NODE *v = fixtype(IGNORECASE_node->value);
		if ((v->flags & NUMBER) != 0)
			IGNORECASE = number_is_nonzero(force_number(v));
		else
			IGNORECASE = force_string(v)->stlen != 0;
	}
	// Runs in both modes, and only after IGNORECASE is settled, so set_RS works with the new
	// setting.
	set_RS();
}

// A big number's integer part as a double.
static double integer_part(const NODE *v)
{
	// Rounding toward zero matters: a big value just below 3, with more digits than a double
	// holds, could round to 3.0 under round-to-nearest and give the wrong integer part.
	if ((v->flags & MPFN) != 0)
		return double_to_integer(mpfr_get_d(v->mpg_numbr, MPFR_RNDZ));
	if ((v->flags & MPZN) != 0)
		return mpz_get_d(v->mpg_i);
	return double_to_integer(v->number);
}

// Brings BINMODE into the range 0 to 3 whatever the value's type. Strings may be a single digit 0
// to 3, "r", "w", "rw" or "wr"; another text counts as 3, with a lint warning.
void set_BINMODE()
{
	static bool warned;
	NODE *v = fixtype(BINMODE_node->value);
	if ((do_lint() || do_traditional()) && !warned) {
		warned = true;
		lintwarn("`BINMODE' is a vorn extension");
	}
	if (do_traditional()) {
		BINMODE = 0;
	} else if ((v->flags & NUMBER) != 0) {
		double d = integer_part(force_number(v));
		// Clamping before the conversion keeps huge values out of the int: -1 gives 0 and 7 gives
		// 3.
		BINMODE = d < 0 ? 0 : d > 3 ? 3 : static_cast<int>(double_to_int32(d));
	} else if ((v->flags & STRING) != 0) {
		v = force_string(v);
		const char *s = v->stptr;
		size_t len = v->stlen;
		if (len == 1 && s[0] >= '0' && s[0] <= '3')
			BINMODE = s[0] - '0';
		else if (len == 1 && s[0] == 'r')
			BINMODE = 1;
		else if (len == 1 && s[0] == 'w')
			BINMODE = 2;
		else if (len == 2 && (memcmp(s, "rw", 2) == 0 || memcmp(s, "wr", 2) == 0))
			BINMODE = 3;
		else {
			BINMODE = 3;
			lintwarn("BINMODE value `%s' is invalid, treated as 3", s);
		}
	} else {
		BINMODE = 3;
	}
}

// Stores a new number value in the variable when it no longer shows `count`.
static void refresh_counter(NODE *var, double count)
{
	NODE *v = var->value;
	// NUMCUR is tested first because the number field means something only when that flag is set.
	if ((v->flags & NUMCUR) != 0 && v->number == count)
		return;
	// Nobody else holds the plain number: it takes the new count, and a
	// text it had is remade in its own buffer.
	if (v->valref == 1 && (v->flags & ~STRCUR) == (MALLOC | NUMCUR | NUMBER)
	    && number_ops.make_number == make_number_node) {
		v->number = count;
		if ((v->flags & STRCUR) != 0) {
			// Indexes from fmt_index start at 0, so -2 matches no format and force_string makes
			// the text anew instead of keeping the old count's.
			v->stfmt = -2;
			force_string(v);
		}
		return;
	}
	// A value that is shared or has other flags, or a different number constructor, gets a new
	// node. After `x = NR`, x can thus keep the old count while NR moves on.
	DEREF(v);
	var->value = number_ops.make_number(count);
}

// Copies the C counter into the variable. A variable now holding a big number is filled by
// mpg_load_counter instead, since refresh_counter looks only at the double.
void update_NR()
{
	if ((NR_node->value->flags & (MPFN | MPZN)) != 0)
		mpg_load_counter(NR_node);
	else
		refresh_counter(NR_node, static_cast<double>(NR));
}

void update_FNR()
{
	if ((FNR_node->value->flags & (MPFN | MPZN)) != 0)
		mpg_load_counter(FNR_node);
	else
		refresh_counter(FNR_node, static_cast<double>(FNR));
}

// Brings the variable NF up to date, splitting the record first if that has not been done; the C
// counter NF is -1 until then.
void update_NF()
{
	NODE *v = force_number(NF_node->value);
	// The common case, a loop reading NF of a record already split.
	if (NF != -1 && (v->flags & (MPFN | MPZN)) == 0 && v->number == static_cast<double>(NF))
		return;
	// Taken from the old value before the split. If the variable shows 3 and the new record has 5
	// fields, 3 differs from 5 and a new number is stored; if the integer parts agree, the
	// existing value stays.
	double val = integer_part(v);
	if (NF == -1)
		field_reference(SPLIT_ALL, nullptr);
	if (val == static_cast<double>(NF))
		return;
	DEREF(v);
	NF_node->value = number_ops.make_number(static_cast<double>(NF));
}

// ---------------------------------------------------------------- names

static const char *const nodetypes[] = {
	"Node_illegal",
	"Node_val",
	"Node_regex",
	"Node_dynregex",
	"Node_var",
	"Node_var_array",
	"Node_var_new",
	"Node_param_list",
	"Node_func",
	"Node_ext_func",
	"Node_builtin_func",
	"Node_array_ref",
	"Node_array_tree",
	"Node_array_leaf",
	"Node_dump_array",
	"Node_arrayfor",
	"Node_frame",
	"Node_instruction",
	"Node_final --- this should never appear",
};
// This catches a missing or extra name, but not two in the wrong order: the entries must follow
// the enum one for one.
static_assert(sizeof(nodetypes) / sizeof(nodetypes[0]) == Node_final + 1, "node kind names");

const char *nodetype_name(int type)
{
	// Shared by all calls, so the text for an unknown type lasts only until the next unknown type
	// is asked for. The longest int needs 29 bytes here, NUL included.
	static char buf[40];
	if (type < 0 || type > Node_final) {
		snprintf(buf, sizeof(buf), "unknown nodetype %d", type);
		return buf;
	}
	return nodetypes[type];
}

// The entry with a null name marks the end, as the table is passed on without a length.
const flagtab value_flags_table[] = {
	{ MALLOC, "MALLOC" },
	{ STRING, "STRING" },
	{ STRCUR, "STRCUR" },
	{ NUMCUR, "NUMCUR" },
	{ NUMBER, "NUMBER" },
	{ USER_INPUT, "USER_INPUT" },
	{ INTLSTR, "INTLSTR" },
	{ NUMINT, "NUMINT" },
	{ INTIND, "INTIND" },
	{ WSTRCUR, "WSTRCUR" },
	{ MPFN, "MPFN" },
	{ MPZN, "MPZN" },
	{ NO_EXT_SET, "NO_EXT_SET" },
	{ NULL_FIELD, "NULL_FIELD" },
	{ ARRAYMAXED, "ARRAYMAXED" },
	{ HALFHAT, "HALFHAT" },
	{ XARRAY, "XARRAY" },
	{ NUMCONSTSTR, "NUMCONSTSTR" },
	{ REGEX, "REGEX" },
	{ 0, nullptr },
};

const char *value_flags_text(uint32_t flags)
{
	return genflags2str(flags, value_flags_table);
}

// The text carries its own spacing, so it can be printed between operands as it stands: " + " for
// a sum, but "++" without spaces.
struct opcode_text {
	const char *name;
	const char *text;   // operator or keyword, nullptr when none
};

static const opcode_text optypes[] = {
	{ "Op_illegal", nullptr },
	{ "Op_times", " * " },
	{ "Op_times_i", " * " },
	{ "Op_quotient", " / " },
	{ "Op_quotient_i", " / " },
	{ "Op_mod", " % " },
	{ "Op_mod_i", " % " },
	{ "Op_plus", " + " },
	{ "Op_plus_i", " + " },
	{ "Op_minus", " - " },
	{ "Op_minus_i", " - " },
	{ "Op_exp", " ^ " },
	{ "Op_exp_i", " ^ " },
	{ "Op_concat", " " },
	{ "Op_line_range", nullptr },
	{ "Op_cond_pair", ", " },
	{ "Op_subscript", "[]" },
	{ "Op_sub_array", "[]" },
	{ "Op_preincrement", "++" },
	{ "Op_predecrement", "--" },
	{ "Op_postincrement", "++" },
	{ "Op_postdecrement", "--" },
	{ "Op_unary_minus", "-" },
	{ "Op_unary_plus", "+" },
	{ "Op_field_spec", "$" },
	{ "Op_not", "! " },
	{ "Op_assign", " = " },
	{ "Op_store_var", " = " },
	{ "Op_store_sub", " = " },
	{ "Op_store_field", " = " },
	{ "Op_assign_times", " *= " },
	{ "Op_assign_quotient", " /= " },
	{ "Op_assign_mod", " %= " },
	{ "Op_assign_plus", " += " },
	{ "Op_assign_minus", " -= " },
	{ "Op_assign_exp", " ^= " },
	{ "Op_assign_concat", " " },
	{ "Op_and", " && " },
	{ "Op_and_final", nullptr },
	{ "Op_or", " || " },
	{ "Op_or_final", nullptr },
	{ "Op_equal", " == " },
	{ "Op_notequal", " != " },
	{ "Op_less", " < " },
	{ "Op_greater", " > " },
	{ "Op_leq", " <= " },
	{ "Op_geq", " >= " },
	{ "Op_match", " ~ " },
	{ "Op_match_rec", nullptr },
	{ "Op_nomatch", " !~ " },
	{ "Op_rule", nullptr },
	{ "Op_K_case", "case" },
	{ "Op_K_default", "default" },
	{ "Op_K_break", "break" },
	{ "Op_K_continue", "continue" },
	{ "Op_K_print", "print" },
	{ "Op_K_print_rec", "print" },
	{ "Op_K_printf", "printf" },
	{ "Op_K_next", "next" },
	{ "Op_K_exit", "exit" },
	{ "Op_K_return", "return" },
	{ "Op_K_return_from_eval", "return" },
	{ "Op_K_delete", "delete" },
	{ "Op_K_delete_loop", nullptr },
	{ "Op_K_getline_redir", "getline" },
	{ "Op_K_getline", "getline" },
	{ "Op_K_nextfile", "nextfile" },
	{ "Op_K_namespace", "@namespace" },
	{ "Op_builtin", nullptr },
	{ "Op_sub_builtin", nullptr },
	{ "Op_ext_builtin", nullptr },
	{ "Op_in_array", " in " },
	{ "Op_func_call", nullptr },
	{ "Op_indirect_func_call", nullptr },
	{ "Op_push", nullptr },
	{ "Op_push_arg", nullptr },
	{ "Op_push_arg_untyped", nullptr },
	{ "Op_push_i", nullptr },
	{ "Op_push_re", nullptr },
	{ "Op_push_array", nullptr },
	{ "Op_push_param", nullptr },
	{ "Op_push_lhs", nullptr },
	{ "Op_subscript_lhs", "[]" },
	{ "Op_field_spec_lhs", "$" },
	{ "Op_no_op", nullptr },
	{ "Op_pop", nullptr },
	{ "Op_jmp", nullptr },
	{ "Op_jmp_true", nullptr },
	{ "Op_jmp_false", nullptr },
	{ "Op_get_record", nullptr },
	{ "Op_newfile", nullptr },
	{ "Op_arrayfor_init", nullptr },
	{ "Op_arrayfor_incr", nullptr },
	{ "Op_arrayfor_final", nullptr },
	{ "Op_var_update", nullptr },
	{ "Op_var_assign", nullptr },
	{ "Op_field_assign", nullptr },
	{ "Op_subscript_assign", nullptr },
	{ "Op_after_beginfile", nullptr },
	{ "Op_after_endfile", nullptr },
	{ "Op_func", nullptr },
	{ "Op_comment", nullptr },
	{ "Op_exec_count", nullptr },
	{ "Op_breakpoint", nullptr },
	{ "Op_lint", nullptr },
	{ "Op_atexit", nullptr },
	{ "Op_stop", nullptr },
	{ "Op_token", nullptr },
	{ "Op_symbol", nullptr },
	{ "Op_list", nullptr },
	{ "Op_K_do", "do" },
	{ "Op_K_for", "for" },
	{ "Op_K_arrayfor", "for" },
	{ "Op_K_while", "while" },
	{ "Op_K_switch", "switch" },
	{ "Op_K_if", "if" },
	{ "Op_K_else", "else" },
	{ "Op_K_function", "function" },
	{ "Op_cond_exp", nullptr },
	{ "Op_parens", nullptr },
	{ "Op_final --- this should never appear", nullptr },
};
// Both opcode functions index by enum value, so a new opcode needs its row at the same position;
// only the number of rows is checked here.
static_assert(sizeof(optypes) / sizeof(optypes[0]) == Op_final + 1, "opcode names");

// Op_final is refused as well, unlike Node_final in nodetype_name, so its row is never returned.
const char *opcode_name(int op)
{
	if (op < 0 || op >= Op_final)
		fatal("unknown opcode %d", op);
	return optypes[op].name;
}

// For opcodes that stand for an operator or keyword only: Op_plus gives " + ", while Op_push has
// no text and ends in a fatal error.
const char *opcode_operator_text(int op)
{
	if (op < 0 || op >= Op_final)
		fatal("unknown opcode %d", op);
	if (optypes[op].text == nullptr)
		fatal("opcode %s not an operator or keyword", optypes[op].name);
	return optypes[op].text;
}
