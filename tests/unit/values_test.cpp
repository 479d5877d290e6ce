// Values: makers, reference counts, text <-> number conversions, number
// formats, comparison, truth, escapes, diagnostics and the variable hooks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "values/node.h"
#include "values/msg.h"
#include "interp/eval.h"
#include "values/vars.h"
#include "io/field.h"
#include "io/io.h"
#include "unit_support.h"

namespace {

// Reads the cached text as it is; callers convert numbers with force_string beforehand.
std::string text(NODE *n) { return std::string(n->stptr, n->stlen); }

// The state every test starts from: the driver's defaults for what we use.
class Values : public ::testing::Test {
protected:
	void SetUp() override
	{
		option_flags = 0;
		lint_func = report_warning;
		IGNORECASE = 0;
		current_line = 0;
		current_source = nullptr;
		FNR = 0;
		program_name = "vorn";
		if (Nnull_string == nullptr) {
			// The null string has to come first, since ERRNO and FILENAME start out as references
			// to it.
			init_null_string();
			CONVFMT_node = make_var("CONVFMT", str("%.6g"));
			OFMT_node = make_var("OFMT", str("%.6g"));
			LINT_node = make_var("LINT", make_number_node(0));
			IGNORECASE_node = make_var("IGNORECASE", make_number_node(0));
			BINMODE_node = make_var("BINMODE", make_number_node(0));
			ERRNO_node = make_var("ERRNO", dupnode(Nnull_string));
			FILENAME_node = make_var("FILENAME", dupnode(Nnull_string));
			OFS_node = make_var("OFS", str(" "));
			ORS_node = make_var("ORS", str("\n"));
			set_OFS();
		}
		// Tests change both formats, so each one starts again from %.6g. Assigning the node alone
		// isn't enough: the set_ hook has to run afterwards for the conversions to notice.
		assign(CONVFMT_node, str("%.6g"));
		set_CONVFMT();
		assign(OFMT_node, str("%.6g"));
		set_OFMT();
	}
};

// ---------------------------------------------------------------- text -> number

struct NumCase {
	const char *text;
	uint32_t options;
	// The value of the leading numeric part, even where the whole text is no number: 12abc gives
	// 12 but stays a string.
	double number;
	bool is_number;     // NUMBER set, STRING cleared
	// Expected only for the bare integer 7; the same digit after a blank is a number without
	// NUMINT.
	bool numint;
};

// Infinity needs its sign to be recognised: +inf is a number, inf is text worth 0. Under
// OPT_NON_DECIMAL_DATA, 017 is octal, 1*8 + 7 = 15, while 019 holds a digit that octal lacks and
// is read as decimal 19.
TEST_F(Values, InputTextsThatAreNumbers)
{
	const NumCase cases[] = {
		{ " 12 ", 0, 12, true, false },
		{ "12abc", 0, 12, false, false },
		{ "0x1A", 0, 0, false, false },
		{ "+0x1A", 0, 0, false, false },
		{ "0x1A", OPT_NON_DECIMAL_DATA, 26, true, false },
		{ "0x1A", OPT_POSIX | OPT_TRADITIONAL, 26, true, false },
		{ "+inf", 0, INFINITY, true, false },
		{ "-Inf", 0, -INFINITY, true, false },
		{ "inf", 0, 0, false, false },
		{ "nan", 0, 0, false, false },
		{ "e5", 0, 0, false, false },
		{ "7", 0, 7, true, true },
		{ " 7", 0, 7, true, false },
		{ "x", 0, 0, false, false },
		{ "", 0, 0, false, false },
		{ " \t\n", 0, 0, false, false },
		{ "1e500", 0, INFINITY, true, false },
		{ "-3.5e2", 0, -350, true, false },
		{ ".5", 0, 0.5, true, false },
		{ "017", OPT_NON_DECIMAL_DATA, 15, true, false },
		{ "019", OPT_NON_DECIMAL_DATA, 19, true, false },
		{ "0.5", OPT_NON_DECIMAL_DATA, 0.5, true, false },
		{ "017", 0, 17, true, false },
	};
	for (const NumCase &c : cases) {
		option_flags = c.options;
		NODE *n = input(c.text);
		force_number(n);
		SCOPED_TRACE(c.text);
		EXPECT_EQ(n->number, c.number);
		EXPECT_EQ((n->flags & NUMBER) != 0, c.is_number);
		EXPECT_EQ((n->flags & STRING) == 0, c.is_number);
		// Text that turns out not to be numeric loses USER_INPUT and is from then on an ordinary
		// string.
		EXPECT_EQ((n->flags & USER_INPUT) != 0, c.is_number);
		EXPECT_EQ((n->flags & NUMINT) != 0, c.numint);
		// The number counts as current even after a failed conversion, where it holds the leading
		// part or 0.
		EXPECT_NE(n->flags & NUMCUR, 0u);
		DEREF(n);
	}
}

// Kept out of the table because a NaN never equals itself; the test has to ask isnan and signbit
// instead.
TEST_F(Values, SignedNanKeepsItsSign)
{
	NODE *n = input("-NaN");
	force_number(n);
	EXPECT_TRUE(std::isnan(n->number));
	EXPECT_TRUE(std::signbit(n->number));
	EXPECT_NE(n->flags & NUMBER, 0u);
	DEREF(n);
}

// str doesn't set USER_INPUT, so 42 is stored as the numeric value while the node remains a
// string.
TEST_F(Values, ProgramStringsNeverBecomeNumbers)
{
	NODE *n = str("42");
	force_number(n);
	EXPECT_EQ(n->number, 42);
	EXPECT_EQ(n->flags & NUMBER, 0u);
	EXPECT_NE(n->flags & STRING, 0u);
	DEREF(n);
}

// ---------------------------------------------------------------- number -> text

struct FmtCase {
	double number;
	const char *convfmt;
	const char *expect;
	bool uses_format;   // stfmt is the format's index rather than -1
};

// Integral values ignore CONVFMT, so 17 under %.2f is 17 and 1e30 prints every digit of the stored
// double. The rows around 2147483648 cover both sides of the 32-bit integer limits. Infinities and
// NaNs carry an explicit sign whatever the format.
TEST_F(Values, NumbersToText)
{
	const FmtCase cases[] = {
		{ 3.14159, "%.2f", "3.14", true },
		{ 17, "%.2f", "17", false },
		{ 3, "%.2f", "3", false },
		{ 1e30, "%.2f", "1000000000000000019884624838656", false },
		{ 0.1 + 0.2, "%.6g", "0.3", true },
		{ 2147483648.0, "%.6g", "2147483648", false },
		{ 2147483647.0, "%.6g", "2147483647", false },
		{ -2147483648.0, "%.6g", "-2147483648", false },
		{ -2147483647.0, "%.6g", "-2147483647", false },
		{ -5, "%.6g", "-5", false },
		{ 10, "%.6g", "10", false },
		{ -0.0, "%.6g", "0", false },
		{ 123456789, "%.6g", "123456789", false },
		{ 3.5, "%.6g", "3.5", true },
		{ 1e-5, "%.6g", "1e-05", true },
		{ INFINITY, "%.6g", "+inf", false },
		{ -INFINITY, "%.2f", "-inf", false },
		{ NAN, "%.6g", "+nan", false },
		{ -NAN, "%.6g", "-nan", false },
	};
	for (const FmtCase &c : cases) {
		SCOPED_TRACE(c.expect);
		assign(CONVFMT_node, str(c.convfmt));
		set_CONVFMT();
		NODE *n = make_number_node(c.number);
		NODE *r = force_string(n);
		EXPECT_EQ(r, n);
		EXPECT_EQ(text(n), c.expect);
		// The text is NUL-terminated as well as counted, so it can be handed to C string
		// functions.
		EXPECT_EQ(n->stptr[n->stlen], '\0');
		// An index ties the cached text to the format that made it; -1 marks text that holds under
		// any format.
		EXPECT_EQ(n->stfmt, c.uses_format ? CONVFMTidx : -1);
		EXPECT_NE(n->flags & STRCUR, 0u);
		// Having text doesn't turn the value into a string: NUMBER stays set beside STRCUR.
		EXPECT_NE(n->flags & NUMBER, 0u);
		DEREF(n);
	}
}

TEST_F(Values, CachedTextFollowsTheFormat)
{
	NODE *n = make_number_node(3.14159);
	force_string(n);
	EXPECT_EQ(text(n), "3.14159");
	// The pointer, not the text, is compared below, since a needless second conversion would yield
	// equal characters.
	const char *first = n->stptr;
	force_string(n);
	EXPECT_EQ(n->stptr, first);          // same format: the cache holds

	assign(CONVFMT_node, str("%.2f"));
	set_CONVFMT();
	force_string(n);
	EXPECT_EQ(text(n), "3.14");
	// OFMT is still %.6g, so asking for output text replaces the 3.14 made under CONVFMT.
	force_string_ofmt(n);
	EXPECT_EQ(text(n), "3.14159");
	DEREF(n);

	NODE *i = make_number_node(42);
	force_string(i);
	assign(CONVFMT_node, str("%.3f"));
	set_CONVFMT();
	const char *itext = i->stptr;
	force_string(i);
	EXPECT_EQ(i->stptr, itext);          // integers are format-free
	DEREF(i);
}

// INTIND marks a number standing in for an array subscript. Once its text is made the node turns
// into a plain string, unlike other numbers, which keep NUMBER.
TEST_F(Values, IntegerIndexBecomesString)
{
	NODE *n = make_number_node(12);
	n->flags |= INTIND;
	force_string(n);
	EXPECT_EQ(text(n), "12");
	EXPECT_EQ(n->flags & (INTIND | NUMBER), 0u);
	EXPECT_NE(n->flags & STRING, 0u);
	DEREF(n);
}

// NaN compares unequal to everything in C, so compare_numbers gives it a fixed place: above other
// numbers and equal to another NaN, whatever the sign.
TEST_F(Values, CompareNumbersPutsNanLast)
{
	NODE *nan = make_number_node(NAN);
	NODE *five = make_number_node(5);
	NODE *nan2 = make_number_node(-NAN);
	EXPECT_EQ(compare_numbers(nan, five), 1);
	EXPECT_EQ(compare_numbers(five, nan), -1);
	EXPECT_EQ(compare_numbers(nan, nan2), 0);
	EXPECT_EQ(compare_numbers(five, five), 0);
	DEREF(nan);
	DEREF(five);
	DEREF(nan2);
}

// ---------------------------------------------------------------- nodes

TEST_F(Values, ReferenceCounts)
{
	NODE *s = str("abc");
	EXPECT_EQ(s->valref, 1);
	EXPECT_EQ(s->flags, MALLOC | STRING | STRCUR);
	EXPECT_EQ(s->stfmt, -1);
	EXPECT_EQ(dupnode(s), s);
	EXPECT_EQ(s->valref, 2);
	DEREF(s);
	EXPECT_EQ(s->valref, 1);

	// a field: not MALLOC, so it is copied, never shared
	char record[] = "field";
	// Builds a field by hand: the copied node loses MALLOC and points into the local array, so the
	// node doesn't own its text.
	NODE *f = pop_free_node();
	*f = *s;
	f->flags = STRING | STRCUR | USER_INPUT;
	f->stptr = record;
	f->stlen = 5;
	NODE *c = dupnode(f);
	EXPECT_NE(c, f);
	EXPECT_EQ(c->valref, 1);
	EXPECT_NE(c->flags & MALLOC, 0u);
	// The copy has text of its own, so it stays valid when the record buffer is reused.
	EXPECT_NE(c->stptr, record);
	EXPECT_EQ(text(c), "field");
	DEREF(c);
	// Goes straight back to the free list, because the text is a local array that must not be
	// freed.
	push_free_node(f);
	DEREF(s);

	NODE *z = make_number_node(-0.0);
	EXPECT_EQ(z->number, 0);
	// A new number has no STRCUR; text is made only when asked for.
	EXPECT_EQ(z->flags, MALLOC | NUMCUR | NUMBER);
	DEREF(z);
}

TEST_F(Values, NullStringIsEmptyAndZero)
{
	EXPECT_EQ(Nnull_string->stlen, 0u);
	EXPECT_EQ(Nnull_string->number, 0);
	// Both STRING and NUMBER are set, so the null string can act as empty text or as zero without
	// conversion.
	EXPECT_EQ(Nnull_string->flags, MALLOC | STRING | STRCUR | NUMCUR | NUMBER);
}

// The node given back last is handed out first, so popping after pushing b must return b again.
// Buckets are reused the same way.
TEST_F(Values, FreeListRefillsInBlocks)
{
	NODE *a = pop_free_node();
	NODE *b = pop_free_node();
	EXPECT_NE(a, b);
	push_free_node(b);
	EXPECT_EQ(pop_free_node(), b);
	push_free_node(b);
	push_free_node(a);
	BUCKET *k = get_bucket();
	free_bucket(k);
	EXPECT_EQ(get_bucket(), k);
	free_bucket(k);
}

// ---------------------------------------------------------------- escapes

struct EscCase {
	const char *in;     // the text after the backslash
	// -1 stands for the end of the text and -2 for a backslash before a newline.
	int code;
	// How far the cursor moves, counting a leading x: x414 uses three characters and leaves the
	// last 4.
	size_t used;
};

// Octal takes at most three digits, so 1012 decodes 101, which is 65 or 'A', and leaves the 2. Hex
// takes at most two.
TEST_F(Values, DecodeEscape)
{
	const EscCase cases[] = {
		{ "101", 'A', 3 }, { "1012", 'A', 3 }, { "x414", 'A', 3 }, { "x4", 4, 2 },
		{ "n", '\n', 1 }, { "t", '\t', 1 }, { "a", 7, 1 }, { "b", 8, 1 }, { "f", 12, 1 },
		{ "r", 13, 1 }, { "v", 11, 1 }, { "\"", '"', 1 }, { "\\", '\\', 1 },
		{ "8", '8', 1 }, { "0", 0, 1 }, { "\n", -2, 1 }, { "", -1, 0 },
	};
	// One capture spans the whole table, so the single expected message also proves that the other
	// rows are silent. 8 is no octal digit and is therefore taken literally, with a warning.
	testing::internal::CaptureStderr();
	for (const EscCase &c : cases) {
		SCOPED_TRACE(c.in);
		const char *cur = c.in;
		EXPECT_EQ(decode_escape(&cur), c.code);
		EXPECT_EQ(static_cast<size_t>(cur - c.in), c.used);
	}
	EXPECT_EQ(testing::internal::GetCapturedStderr(),
		  "vorn: warning: escape sequence `\\8' treated as plain `8'\n");
}

TEST_F(Values, EscapesInStrings)
{
	testing::internal::CaptureStderr();
	// 18 counts the characters after C has halved the backslashes. They decode to A, A, 2, A, 4,
	// q, q, and the repeated \q is reported only once.
	NODE *s = make_str_node("\\101\\1012\\x414\\q\\q", 18, SCAN_ESCAPES);
	EXPECT_EQ(text(s), "AA2A4qq");
	EXPECT_EQ(s->stlen, 7u);
	DEREF(s);
	EXPECT_EQ(testing::internal::GetCapturedStderr(),
		  "vorn: warning: escape sequence `\\q' treated as plain `q'\n");

	testing::internal::CaptureStderr();
	NODE *x = make_str_node("\\x", 2, SCAN_ESCAPES);
	EXPECT_EQ(text(x), "x");
	DEREF(x);
	// In this mode \x is no escape at all: the backslash is dropped and no message appears, so the
	// captured text holds only the warning from the case above.
	option_flags = OPT_POSIX | OPT_TRADITIONAL;
	NODE *p = make_str_node("\\x41", 4, SCAN_ESCAPES);
	EXPECT_EQ(text(p), "x41");
	DEREF(p);
	EXPECT_EQ(testing::internal::GetCapturedStderr(),
		  "vorn: warning: no hex digits in `\\x' escape sequence\n");
}

// DROP_BACKSLASH_NEWLINE decides what becomes of a backslash at the end or before a newline. With
// it the backslash disappears; without it the backslash is kept, though a newline after it is
// still removed, so the last case gives a\b.
TEST_F(Values, BackslashAtTheEnd)
{
	testing::internal::CaptureStderr();
	NODE *a = make_str_node("a\\", 2, SCAN_ESCAPES);
	EXPECT_EQ(text(a), "a\\");
	DEREF(a);
	NODE *b = make_str_node("a\\", 2, SCAN_ESCAPES | DROP_BACKSLASH_NEWLINE);
	EXPECT_EQ(text(b), "a");
	DEREF(b);
	NODE *c = make_str_node("a\\\nb", 4, SCAN_ESCAPES | DROP_BACKSLASH_NEWLINE);
	EXPECT_EQ(text(c), "ab");
	DEREF(c);
	NODE *d = make_str_node("a\\\nb", 4, SCAN_ESCAPES);
	EXPECT_EQ(text(d), "a\\b");
	DEREF(d);
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

	// Lint only adds the message for a trailing backslash.
	option_flags = OPT_LINT;
	testing::internal::CaptureStderr();
	NODE *e = make_str_node("a\\", 2, SCAN_ESCAPES);
	DEREF(e);
	EXPECT_EQ(testing::internal::GetCapturedStderr(),
		  "vorn: warning: backslash string continuation is not portable\n");
}

// A point or an exponent makes the text decimal despite a leading 0. 08 is decimal too, but 019
// still reports 8, so a caller can't take the answer as proof that all digits are octal;
// force_number reads that text as 19.
TEST_F(Values, NumberBase)
{
	const struct { const char *t; int base; } cases[] = {
		{ "017", 8 }, { "0.5", 10 }, { "017e2", 10 }, { "08", 10 }, { "019", 8 },
		{ "0x1f", 16 }, { "0X1", 16 }, { "7", 10 }, { "0", 10 }, { "10", 10 },
	};
	for (const auto &c : cases)
		EXPECT_EQ(number_base(c.t, strlen(c.t), false), c.base) << c.t;
}

// ---------------------------------------------------------------- comparison

TEST_F(Values, CompareStringsAndNumbers)
{
	struct Cmp { NODE *a, *b; int sign; };
	// Two program strings compare as text, so "10" sorts before "9"; the same texts from input
	// compare as numbers. 12abc is not numeric, so the number 12 is compared by its text and the
	// longer string wins. Without case folding, byte 0xE9 counts as 233 and sorts after 'a'.
	const Cmp cases[] = {
		{ str("10"), str("9"), -1 },
		{ input("10"), input("9"), 1 },
		{ str(""), str("a"), -1 },
		{ str(""), str(""), 0 },
		{ str("abc"), str("abcd"), -1 },
		{ input(" 12 "), make_number_node(12), 0 },
		{ input("12abc"), make_number_node(12), 1 },
		{ make_number_node(2), make_number_node(10), -1 },
		{ str("\xe9"), str("a"), 1 },
	};
	for (const Cmp &c : cases) {
		int r = compare_nodes(c.a, c.b, true);
		// Only the sign of the result is checked, so its size may vary.
		EXPECT_EQ((r > 0) - (r < 0), c.sign) << text(force_string(c.a)) << " vs " << text(force_string(c.b));
		DEREF(c.a);
		DEREF(c.b);
	}
}

// Folding changes more than case. As a signed character 0xE9 is -23, below 'a' at 97, whereas the
// unfolded comparison in the test above puts it after.
TEST_F(Values, IgnoreCaseFoldsThroughCasetable)
{
	NODE *a = str("abc"), *b = str("ABC"), *e = str("\xe9"), *l = str("a");
	EXPECT_NE(compare_nodes(a, b, true), 0);
	IGNORECASE = 1;
	EXPECT_EQ(compare_nodes(a, b, true), 0);
	// folded bytes compare as signed characters: 0xE9 sorts below 'a'
	EXPECT_LT(compare_nodes(e, l, true), 0);
	IGNORECASE = 0;
	DEREF(a);
	DEREF(b);
	DEREF(e);
	DEREF(l);
}

// The hook follows the truth of the value: the program string "0" is non-empty and turns folding
// on, while the number 0 and the input text 0 turn it off.
TEST_F(Values, IgnoreCaseHook)
{
	assign(IGNORECASE_node, str("0"));
	set_IGNORECASE();
	EXPECT_EQ(IGNORECASE, 1);
	assign(IGNORECASE_node, make_number_node(0));
	set_IGNORECASE();
	EXPECT_EQ(IGNORECASE, 0);
	assign(IGNORECASE_node, input("0"));
	set_IGNORECASE();
	EXPECT_EQ(IGNORECASE, 0);
	assign(IGNORECASE_node, make_number_node(1));
	set_IGNORECASE();
	EXPECT_EQ(IGNORECASE, 1);
	assign(IGNORECASE_node, make_number_node(0));
	set_IGNORECASE();
}

// Numeric values are true unless zero, which makes NaN true. Strings are true unless empty. Input
// that looks like a number follows the numeric rule, so " 0 " is false, but 0x isn't a number and
// counts as non-empty text.
TEST_F(Values, Truth)
{
	struct T { NODE *v; int truth; };
	const T cases[] = {
		{ make_number_node(NAN), 1 }, { make_number_node(0), 0 }, { make_number_node(-0.0), 0 },
		{ make_number_node(0.1), 1 }, { str(""), 0 }, { str("0"), 1 }, { str("a"), 1 },
		{ input("0"), 0 }, { input(" 0 "), 0 }, { input("0x"), 1 }, { input(""), 0 },
		{ dupnode(Nnull_string), 0 },
	};
	for (const T &c : cases) {
		EXPECT_EQ(eval_truth(c.v), c.truth) << text(force_string(c.v));
		DEREF(c.v);
	}
}

TEST_F(Values, Power)
{
	EXPECT_EQ(calc_power(2, 10), 1024);
	EXPECT_EQ(calc_power(2, -1), 0.5);
	EXPECT_EQ(calc_power(0, 0), 1);
	EXPECT_EQ(calc_power(2, 0.5), pow(2, 0.5));
	// This exponent has no positive counterpart in 32 bits, so it can't simply be negated as an
	// int. It is even, so -1 gives 1; with base 2 the result underflows to 0.
	EXPECT_EQ(calc_power(-1, -2147483648.0), 1);
	EXPECT_EQ(calc_power(2, -2147483648.0), 0);
	EXPECT_EQ(calc_power(3, 1e10), pow(3, 1e10));
	// the multiplications in their fixed order: 1.1 * (1.1 * 1.1)
	double x = 1.1;
	EXPECT_EQ(calc_power(x, 3), x * (x * x));
	// 7 is 1 + 2 + 4, so the result is built from x, x squared and x to the fourth. Another
	// grouping could round differently, and EXPECT_EQ compares exactly.
	double x2 = x * x, x4 = x2 * x2;
	EXPECT_EQ(calc_power(x, 7), (x * x2) * x4);
}

// ---------------------------------------------------------------- formats

TEST_F(Values, FormatListKeepsOneEntryPerText)
{
	// Both calls pass a new node, so equal indexes mean that the lookup goes by text and not by
	// pointer.
	int a = fmt_index(str("%.3e"));
	int b = fmt_index(str("%.3e"));
	EXPECT_EQ(a, b);
	EXPECT_EQ(text(fmt_list[a]), "%.3e");
	int c = fmt_index(str("%.3E"));
	EXPECT_NE(a, c);
	// Lookup must stay case-sensitive even now: %.3e and %.3E print differently, so mixing them up
	// would give wrong text.
	IGNORECASE = 1;
	EXPECT_EQ(fmt_index(str("%.3E")), c);
	IGNORECASE = 0;
}

// A format is checked when it enters the list, so the second %d is silent. SetUp doesn't empty the
// list, so the formats here must be ones no earlier test has used.
TEST_F(Values, LintChecksNewFormatsOnce)
{
	option_flags = OPT_LINT;
	testing::internal::CaptureStderr();
	assign(CONVFMT_node, str("%d"));
	set_CONVFMT();
	assign(CONVFMT_node, str("%d"));
	set_CONVFMT();
	assign(OFMT_node, str("%.2x"));
	set_OFMT();
	fmt_index(str("%.4g"));
	EXPECT_EQ(testing::internal::GetCapturedStderr(),
		  "vorn: warning: bad `CONVFMT' specification `%d'\n"
		  "vorn: warning: bad `OFMT' specification `%.2x'\n");
	// the format is used anyway
	NODE *n = make_number_node(2.5);
	force_string(n);
	EXPECT_EQ(text(n), "2");
	DEREF(n);
}

// ---------------------------------------------------------------- names

TEST_F(Values, NamePrinters)
{
	// 0x1f sets the five lowest bits, and the names come out in bit order; REGEX | MALLOC likewise
	// prints MALLOC first.
	EXPECT_STREQ(value_flags_text(0x1f), "MALLOC|STRING|STRCUR|NUMCUR|NUMBER");
	EXPECT_STREQ(value_flags_text(0), "");
	EXPECT_STREQ(value_flags_text(REGEX | MALLOC), "MALLOC|REGEX");
	EXPECT_STREQ(nodetype_name(Node_val), "Node_val");
	// 18 is the end marker of the node types and has a name of its own; larger values get a
	// generic text with the number.
	EXPECT_STREQ(nodetype_name(18), "Node_final --- this should never appear");
	EXPECT_STREQ(nodetype_name(19), "unknown nodetype 19");
	EXPECT_STREQ(opcode_name(Op_rule), "Op_rule");
	EXPECT_STREQ(opcode_name(Op_parens), "Op_parens");
	// Operators come with blanks around them, keywords without.
	EXPECT_STREQ(opcode_operator_text(Op_or), " || ");
	EXPECT_STREQ(opcode_operator_text(Op_assign_mod), " %= ");
	EXPECT_STREQ(opcode_operator_text(Op_K_namespace), "@namespace");
	EXPECT_STREQ(opcode_operator_text(Op_K_function), "function");
}

// EXPECT_EXIT runs each call in a child process, so the exit doesn't end the test run. A valid
// opcode such as Op_rule is fatal too when it has no operator text.
TEST_F(Values, BadOpcodesAreFatal)
{
	EXPECT_EXIT(opcode_name(120), testing::ExitedWithCode(2), "^vorn: fatal: unknown opcode 120\n$");
	EXPECT_EXIT(opcode_operator_text(Op_rule), testing::ExitedWithCode(2),
		    "^vorn: fatal: opcode Op_rule not an operator or keyword\n$");
}

// ---------------------------------------------------------------- diagnostics

TEST_F(Values, MessageFormat)
{
	testing::internal::CaptureStderr();
	warning("plain %d", 1);
	current_line = 3;
	error("on line %s", "three");
	current_source = "prog.awk";
	current_line = 2;
	FNR = 2;
	assign(FILENAME_node, str("data"));
	warning("log: received negative argument %g", -1.0);
	message("no kind");
	FNR = 0;
	current_line = 0;
	EXPECT_EQ(testing::internal::GetCapturedStderr(),
		  "vorn: warning: plain 1\n"
		  "vorn: cmd. line:3: error: on line three\n"
		  "vorn: prog.awk:2: (FILENAME=data FNR=2) warning: log: received negative argument -1\n"
		  "vorn: prog.awk:2: (FILENAME=data FNR=2) no kind\n");
}

TEST_F(Values, OutputIsFlushedFirst)
{
	FILE *out = tmpfile();
	ASSERT_NE(out, nullptr);
	FILE *saved = output_stream;
	output_stream = out;
	fputs("before ", out);
	testing::internal::CaptureStderr();
	warning("x");
	testing::internal::GetCapturedStderr();
	char buf[16] = {};
	int fd = fileno(out);
	// pread goes to the descriptor, past the stdio buffer, so the 7 characters are there only if
	// warning flushed output_stream first.
	EXPECT_EQ(pread(fd, buf, sizeof(buf) - 1, 0), 7);
	EXPECT_STREQ(buf, "before ");
	// Restored before the close, so that the global never points to a closed stream.
	output_stream = saved;
	fclose(out);
}

TEST_F(Values, FatalEndsWithStatusTwo)
{
	EXPECT_EXIT(fatal("division by zero attempted"), testing::ExitedWithCode(2),
		    "^vorn: fatal: division by zero attempted\n$");
}

TEST_F(Values, FatalUnderTheTrapThrows)
{
	// With the trap armed fatal throws fatal_unwind, which carries the exit status, instead of
	// ending the process. The message is printed either way.
	fatal_trap_armed = true;
	testing::internal::CaptureStderr();
	// A value fatal wouldn't report, so a missing throw shows up in the check below.
	int status = -1;
	try {
		fatal("caught");
	} catch (const fatal_unwind &u) {
		status = u.status;
	}
	// Must be cleared again, or the tests that expect a fatal exit would get an exception.
	fatal_trap_armed = false;
	EXPECT_EQ(status, 2);
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "vorn: fatal: caught\n");
}

// No argument and an unknown word both mean ordinary lint; invalid sets a separate bit instead.
// fatal changes where lint messages go, so an ordinary lintwarn then ends the program.
TEST_F(Values, LintRouting)
{
	set_lint_option(nullptr);
	EXPECT_EQ(option_flags, OPT_LINT);
	EXPECT_EQ(lint_func, report_warning);
	option_flags = 0;
	set_lint_option("invalid");
	EXPECT_EQ(option_flags, OPT_LINT_INVALID);
	option_flags = 0;
	set_lint_option("whatever");
	EXPECT_EQ(option_flags, OPT_LINT);
	set_lint_option("fatal");
	EXPECT_EQ(lint_func, report_fatal);
	EXPECT_EXIT(lintwarn("delete: index `%s' not in array `%s'", "y", "a"), testing::ExitedWithCode(2),
		    "^vorn: fatal: delete: index `y' not in array `a'\n$");
	lint_func = report_warning;
}

TEST_F(Values, LintVariable)
{
	struct L { NODE *v; uint32_t flags; bool fatal; };
	const L cases[] = {
		{ str("fatal"), OPT_LINT, true }, { str("invalid"), OPT_LINT_INVALID, false },
		{ str("yes"), OPT_LINT, false }, { str(""), 0, false }, { make_number_node(1), OPT_LINT, false },
		{ make_number_node(0), 0, false }, { input("0"), 0, false },
	};
	testing::internal::CaptureStderr();
	for (const L &c : cases) {
		option_flags = 0;
		assign(LINT_node, c.v);
		set_LINT();
		EXPECT_EQ(option_flags, c.flags);
		// lint_func isn't reset between rows, so the row after fatal also shows that set_LINT puts
		// report_warning back.
		EXPECT_EQ(lint_func == report_fatal, c.fatal);
	}
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
	// The rows above start with lint off and stay silent; the message appears only when an
	// assignment turns active lint off.
	option_flags = OPT_LINT;
	testing::internal::CaptureStderr();
	assign(LINT_node, make_number_node(0));
	set_LINT();
	EXPECT_EQ(testing::internal::GetCapturedStderr(),
		  "vorn: warning: turning off `--lint' due to assignment to `LINT'\n");
	lint_func = report_warning;
}

// Bit 1 is for r and bit 2 for w, so rw in either order is 3. Numbers are truncated and limited to
// 0 to 3: 2.7 gives 2, 7 gives 3 and -1 gives 0. A string that is neither a mode nor a number
// falls back to 3 with a warning.
TEST_F(Values, Binmode)
{
	struct B { NODE *v; int mode; bool warns; };
	const B cases[] = {
		{ str("rw"), 3, false }, { str("wr"), 3, false }, { str("r"), 1, false }, { str("w"), 2, false },
		{ str("2"), 2, false }, { str("x"), 3, true }, { make_number_node(7), 3, false },
		{ make_number_node(-1), 0, false }, { make_number_node(2.7), 2, false },
	};
	for (const B &c : cases) {
		testing::internal::CaptureStderr();
		assign(BINMODE_node, c.v);
		set_BINMODE();
		EXPECT_EQ(BINMODE, c.mode);
		std::string e = testing::internal::GetCapturedStderr();
		EXPECT_EQ(e, c.warns ? "vorn: warning: BINMODE value `x' is invalid, treated as 3\n" : "");
	}
}

TEST_F(Values, Errno)
{
	set_ERRNO_from_errno(0);
	EXPECT_EQ(text(ERRNO_node->value), "");
	set_ERRNO_from_errno(ENOENT);
	EXPECT_EQ(text(ERRNO_node->value), strerror(ENOENT));
	set_ERRNO_text("custom");
	EXPECT_EQ(text(ERRNO_node->value), "custom");
	clear_ERRNO();
	// Clearing puts the shared null string itself back, so the pointers are equal.
	EXPECT_EQ(ERRNO_node->value, Nnull_string);
}

// OFS and ORS are cached as pointer and length, which the hooks refresh after an assignment.
TEST_F(Values, SeparatorsAndDomain)
{
	assign(OFS_node, str("--"));
	set_OFS();
	EXPECT_EQ(std::string(OFS, OFSlen), "--");
	assign(OFS_node, str(" "));
	set_OFS();
	EXPECT_STREQ(OFS, " ");
	assign(ORS_node, str("\r\n"));
	set_ORS();
	EXPECT_EQ(std::string(ORS, ORSlen), "\r\n");
}

TEST_F(Values, AllocationWrappers)
{
	// A request for zero bytes is treated as a mistake by the caller and is fatal; the message
	// names the source file and line of the call.
	EXPECT_EXIT(emalloc(0, "f", "o"), testing::ExitedWithCode(2),
		    "^vorn: fatal: values_test.cpp:[0-9]+: emalloc called with zero bytes\n$");
	EXPECT_EXIT(ezalloc(0, "f", "o"), testing::ExitedWithCode(2), "ezalloc called with zero bytes");
	EXPECT_EXIT(erealloc(nullptr, 0, "f", "o"), testing::ExitedWithCode(2), "erealloc called with zero bytes");
#if !defined(__SANITIZE_ADDRESS__)
	// Half the address space can't be granted, which forces the failure path. The case is left out
	// under AddressSanitizer, whose allocator handles such sizes itself.
	EXPECT_EXIT(emalloc(SIZE_MAX / 2, "grow", "buf"), testing::ExitedWithCode(2),
		    "^vorn: fatal: values_test.cpp:[0-9]+:grow: buf: can't allocate [0-9]+ bytes of memory \\(.*\\)\n$");
#endif
	// Copies just the given length and adds the terminator; the caller frees the result.
	char *s = estrdup("abcdef", 3);
	EXPECT_STREQ(s, "abc");
	free(s);
}

TEST_F(Values, MessageSourceUnderEnvironment)
{
	// This style starts the test binary afresh for the child, so the variable is set there before
	// the warning and the parent's environment stays as it was. The block ends with exit(0)
	// because EXPECT_EXIT needs the process to end.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
		{
			setenv("VORN_MSG_SRC", "1", 1);
			current_line = 1;
			warning("x");
			exit(0);
		},
		testing::ExitedWithCode(0), "^vorn: values_test.cpp:[0-9]+:cmd\\. line:1: warning: x\n$");
}

}  // namespace
