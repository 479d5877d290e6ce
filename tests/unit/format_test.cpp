// The printf engine driven directly, and sprintf/print/printf/fflush on
// the interpreter stack.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "interp/format.h"
#include "interp/eval.h"
#include "interp/interpret.h"
#include "io/io.h"
#include "values/vars.h"
#include "values/node.h"
#include "values/msg.h"
#include "unit_support.h"

namespace {

// Copies stlen bytes instead of stopping at the first NUL, so a result with a zero byte inside
// compares in full.
std::string text(NODE *n) { return std::string(n->stptr, n->stlen); }

// format_tree over `fmt` (its whole std::string length) and `args`.
std::string fmt(const std::string &f, std::vector<NODE *> args = {})
{
	// Slot 0 of the argument array holds the format itself, as it does on the interpreter stack,
	// so numbered arguments start at slot 1 and the count passed on includes the format: "%d" with
	// one value passes 2.
	args.insert(args.begin(), make_string(f.data(), f.size()));
	NODE *r = format_tree(f.data(), f.size(), args.data(), static_cast<long>(args.size()));
	std::string s = text(r);
	// The result must hold one reference, which the unref below gives up, and a NUL must follow
	// its stlen bytes even when the text itself contains NULs.
	EXPECT_EQ(r->valref, 1);
	EXPECT_EQ(r->stptr[r->stlen], '\0');
	unref(r);
	// The arguments' references are given up here, so a caller hands over fresh nodes with each
	// call and must not use them afterwards.
	for (NODE *a : args)
		unref(a);
	return s;
}

// Gives each test the interpreter globals that formatting reads. The variables are created once
// per process, while CONVFMT, OFMT and output_stream are put back before every test. OFS and ORS
// get their values only on that first run, so a test that changes them has to restore them itself.
class Format : public ::testing::Test {
protected:
	void SetUp() override
	{
		reset_diagnostics();
		// Nnull_string doubles as the mark that setup has been done. It must exist before
		// ERRNO_node, which takes a reference to it, and the variables must exist before set_OFS
		// and set_ORS run.
		if (Nnull_string == nullptr) {
			init_null_string();
			CONVFMT_node = make_var("CONVFMT", str("%.6g"));
			OFMT_node = make_var("OFMT", str("%.6g"));
			LINT_node = make_var("LINT", make_number_node(0));
			ERRNO_node = make_var("ERRNO", dupnode(Nnull_string));
			OFS_node = make_var("OFS", str(" "));
			ORS_node = make_var("ORS", str("\n"));
			set_OFS();
			set_ORS();
			interpreter_init();
		}
		// Assigning the variable is not enough: each assign is paired with its set_ function, and
		// tests that change CONVFMT or OFMT follow the same pattern.
		assign(CONVFMT_node, str("%.6g"));
		set_CONVFMT();
		assign(OFMT_node, str("%.6g"));
		set_OFMT();
		output_stream = stdout;
	}
};

const double inf = INFINITY;

// One row of the table. fmt releases the nodes in args, so a row can be run only once; want is a
// std::string so that it can hold a NUL when built with an explicit length.
struct Case {
	const char *format;
	std::vector<NODE *> args;
	std::string want;
};

TEST_F(Format, Conversions)
{
	// Some rows turn on how a value is read. "%c" keeps the low byte of a number: 321 is 256 + 65
	// and -191 is 65 - 256, so both give "A". Input that looks numeric counts as a number there,
	// so input("65") gives "A" while str("65") gives its first character, "6". A star width of -5
	// means left-justified in 5, and a star precision of -1 counts as none given. "%x" shows -1 as
	// 64 one bits, but falls back to a %g-like text for 2^64.
	Case cases[] = {
		{ "%5.2f|%-5d|%05d|%+d|% d|%.0d|%5.0d|",
		  { num(3.14159), num(42), num(-42), num(5), num(5), num(0), num(0) },
		  " 3.14|42   |-0042|+5| 5||     |" },
		{ "%#x %#o %#08x %#.0o %x %u %X", { num(255), num(8), num(255), num(0), num(-1), num(-1), num(255) },
		  "0xff 010 0x0000ff 0 ffffffffffffffff 18446744073709551615 FF" },
		{ "%d|%x|%5d|%E|%Pd|", { num(1e30), num(18446744073709551616.0), num(inf), num(-inf), num(inf) },
		  "1000000000000000019884624838656|1.84467e+19|+inf|-INF|inf|" },
		{ "%c%c%c|%5c|%.2s|%05s|%-3s|",
		  { num(65), num(321), str("hello"), num(66), str("abcdef"), str("ab"), str("x") },
		  "AAh|    B|ab|   ab|x  |" },
		{ "%c|%c", { input("65"), str("65") }, "A|6" },
		{ "%c|%-3c|", { str(""), num(-191) }, std::string("\0|A  |", 6) },
		{ "%2$s %1$s|", { str("a"), str("b") }, "b a|" },
		{ "%*d|%.*d|%-*d|", { num(-5), num(42), num(-1), num(42), num(4), num(7) }, "42   |42|7   |" },
		{ "%z|%5%|%.-5d|abc%", { num(42) }, "%z|%|42|abc%" },
		{ "%ld|%hd|%Lf|", { num(5), num(6), num(0.5) }, "5|6|0.500000|" },
		{ "%lld|", { num(5) }, "%lld|" },
		{ "%-05d|%05.3d|%+ d|% +d|%.3d|%+.3d|", { num(42), num(7), num(5), num(5), num(-7), num(5) },
		  "42   |  007|+5|+5|-007|+005|" },
		{ "%i|%d|%d|%d", { num(-3.9), num(-0.5), num(9007199254740993.0), num(-1e30) },
		  "-3|0|9007199254740992|-1000000000000000019884624838656" },
		{ "%o|%u|%x|%X|%#X", { num(-1), num(3.7), num(-9223372036854775808.0), num(-1e19), num(171) },
		  "1777777777777777777777|3|8000000000000000|-1e+19|0XAB" },
		{ "%#5x|%#-6o|%#.3o|%#05o|%.0x|%#.0x", { num(10), num(8), num(8), num(8), num(0), num(0) },
		  "  0xa|010   |0010|00010||0" },
		{ "%.3f %10.4e %-8g| %G %a", { num(3.14159), num(12345.678), num(0.0001), num(1e-10), num(1) },
		  "3.142 1.2346e+04 0.0001  | 1E-10 0x1p+0" },
		{ "%+08.2f|%-+8.1f|% f|%#.0f|%F", { num(-3.14159), num(2.25), num(1), num(3), num(inf) },
		  "-0003.14|+2.2    | 1.000000|3.|+INF" },
		{ "%e|%f|%g|%Pf|%5.1Pe", { num(NAN), num(-NAN), num(-inf), num(-inf), num(inf) },
		  "+nan|-nan|-inf|-inf|  inf" },
		{ "%s %s %s", { num(3.5), num(100), num(1e30) }, "3.5 100 1000000000000000019884624838656" },
		{ "%*.*s|%.*s|%*s|", { num(6), num(2), str("abcd"), num(-3), str("xyz"), num(-3), str("a") },
		  "    ab|xyz|a  |" },
		{ "%1$*2$d|%2$d|", { num(7), num(4) }, "   7|4|" },
		{ "%*0$d|", { num(7) }, "7|" },
		{ "%", {}, "%" },
		{ "%5", {}, "%5" },
		{ "abc%5.", {}, "abc%5." },
		{ "%.5.3d|%.3-d|% -5d|%5 0d|", { num(1), num(2), num(3), num(4) }, "%.5.3d|%.3-d| 1   | 2|" },
		{ "%-.d|%.-d|", { num(0), num(0) }, "|0|" },
		{ "%PPd|%hhd|%0-3d|", { num(1), num(2), num(3) }, "%PPd|%hhd|1  |" },
		{ "%.*d|", { num(1099511627776.0), num(1) }, "1|" },
		{ "%.*s|", { num(-2147483648.0), str("abc") }, "abc|" },
		{ "%.2147483647s|%.99999999999999s|", { str("abc"), str("de") }, "abc|de|" },
		{ "%5%|%-5%|%.3%", {}, "%|%|%" },
		{ "%c", { num(256 + 'B') }, "B" },
		{ "no conversions", {}, "no conversions" },
	};
	for (Case &c : cases)
		EXPECT_EQ(fmt(c.format, c.args), c.want) << "format " << c.format;
}

TEST_F(Format, BytesAfterNulAreFormatted)
{
	// The explicit length 6 keeps both NULs in the string; building it from the literal alone
	// would stop after "a".
	std::string f("a\0%d\0b", 6);
	// The expected literal is split after "\0" because "\07" would be read as a single octal
	// escape.
	EXPECT_EQ(fmt(f, { num(7) }), std::string("a\0" "7\0b", 5));
}

TEST_F(Format, LongOutputGrowsTheBuffer)
{
	// 600 padded columns, the bar, and "1." with 500 decimals make 600 + 1 + 502 = 1103.
	EXPECT_EQ(fmt("%600s|%.500f", { str("x"), num(1) }).size(), 1103u);
	std::string lit(5000, 'y');
	EXPECT_EQ(fmt(lit + "%s", { str("z") }), lit + "z");
	EXPECT_EQ(fmt("%1000d", { num(1) }), std::string(999, ' ') + "1");
	// The precision counts digits only, so the sign comes on top of the 800.
	EXPECT_EQ(fmt("%.800d", { num(-1) }), "-" + std::string(799, '0') + "1");
	// 1e300 has 301 digits before the point; the point and six default decimals add 7.
	EXPECT_EQ(fmt("%f", { num(1e300) }).size(), 301u + 7u);
}

TEST_F(Format, ConvfmtFormatsStringsOfNumbers)
{
	assign(CONVFMT_node, str("%.2g"));
	set_CONVFMT();
	// "%s" of a non-integral number goes through CONVFMT, giving 3.1, while "%d" ignores it and
	// truncates to 3.
	EXPECT_EQ(fmt("%s|%d", { num(3.14159), num(3.14159) }), "3.1|3");
	// a %s in CONVFMT itself must not convert the same number forever
	assign(CONVFMT_node, str("<%s>"));
	set_CONVFMT();
	EXPECT_EQ(fmt("%s", { num(2.5) }), "<2.5>");
}

TEST_F(Format, GroupingFollowsTheSavedLocale)
{
	// The locale record is global and is pointed at this test's local arrays, so it must be
	// restored before they go out of scope. The EXPECT checks don't leave the function on failure,
	// so the last line is still reached.
	lconv saved = saved_locale_conventions;
	char sep[] = ",";
	// Each grouping byte is the size of one group, counted from the right, and the last one
	// repeats. "\3\2" thus splits 123456789 into 789, 56, 34 and 12, while CHAR_MAX ends grouping,
	// so that 2 followed by CHAR_MAX separates only the final 89.
	char three[] = "\3";
	char three_two[] = "\3\2";
	char stop[] = { 2, CHAR_MAX, 0 };
	saved_locale_conventions.thousands_sep = sep;
	saved_locale_conventions.grouping = three;
	EXPECT_EQ(fmt("%'d|%'d|%'u|%'x|%'d", { num(1234567), num(-123), num(1000), num(1000000), num(1e18) }),
	          "1,234,567|-123|1,000|f4240|1,000,000,000,000,000,000");
	// Separators count towards the width and the precision, but the fill zeros get none.
	// "1,234,567" is 9 characters, so width 10 adds one zero; "12,345" is 6, so precision 9 adds
	// three.
	EXPECT_EQ(fmt("%'010d|%'.9d", { num(1234567), num(12345) }), "01,234,567|00012,345");
	saved_locale_conventions.grouping = three_two;
	EXPECT_EQ(fmt("%'d", { num(123456789) }), "12,34,56,789");
	saved_locale_conventions.grouping = stop;
	EXPECT_EQ(fmt("%'d", { num(123456789) }), "1234567,89");
	saved_locale_conventions.thousands_sep = nullptr;
	EXPECT_EQ(fmt("%'d", { num(1234567) }), "1234567");
	saved_locale_conventions = saved;
}

TEST_F(Format, NonfiniteTexts)
{
	NODE *n = num(-inf);
	EXPECT_TRUE(is_nonfinite(n));
	EXPECT_STREQ(format_nonfinite(n, 'g'), "-inf");
	EXPECT_STREQ(format_nonfinite(n, 'G'), "-INF");
	n->number = NAN;
	// The text spells out the sign of a NaN too, so the expected value is taken from the sign bit
	// of the number just stored.
	EXPECT_STREQ(format_nonfinite(n, 'e'), std::signbit(n->number) ? "-nan" : "+nan");
	n->number = 1.5;
	EXPECT_FALSE(is_nonfinite(n));
	EXPECT_EQ(format_nonfinite(n, 'g'), nullptr);
	unref(n);
}

TEST_F(Format, FormatValWith)
{
	NODE *n = num(0.1 + 0.2);
	NODE *r = format_val_with("%.2f", 4, n);
	EXPECT_EQ(text(r), "0.30");
	unref(r);
	char f[] = "%*0$d"; // the format itself as the star's value
	r = format_val_with(f, 5, n);
	// "*0$" takes the width from slot 0, which is the format. As a number that text is 0, so no
	// padding appears, and 0.3 truncates to "0".
	EXPECT_EQ(text(r), "0");
	unref(r);
	unref(n);
}

// Builds by hand a number node whose value lives in mpg_i, marked by MPZN, with one reference and
// no string form. mpz_init_set_str initializes the integer as well as setting it, so digits can
// exceed the range of a double or a 64-bit integer.
NODE *bigint(const char *digits)
{
	NODE *n = get_zeroed_node();
	n->type = Node_val;
	n->valref = 1;
	n->flags = MALLOC | NUMCUR | NUMBER | MPZN;
	n->stfmt = -1;
	n->mpg_i = new_mpz_record();
	mpz_init_set_str(n->mpg_i, digits, 10);
	return n;
}

// The counterpart of bigint for floating values, marked by MPFN. 53 bits is the precision of a
// double, so d is stored without rounding.
NODE *bigfloat(double d)
{
	NODE *n = get_zeroed_node();
	n->type = Node_val;
	n->valref = 1;
	n->flags = MALLOC | NUMCUR | NUMBER | MPFN;
	n->stfmt = -1;
	n->mpg_numbr = new_mpfr_record();
	mpfr_init2(n->mpg_numbr, 53);
	mpfr_set_d(n->mpg_numbr, d, MPFR_RNDN);
	return n;
}

TEST_F(Format, BigNumbers)
{
	// the arguments are never released here: the value layer's release of
	// big numbers belongs to the -M mode
	auto run = [](const char *f, std::vector<NODE *> args) {
		args.insert(args.begin(), str(f));
		NODE *r = format_tree(f, strlen(f), args.data(), static_cast<long>(args.size()));
		std::string s = text(r);
		unref(r);
		return s;
	};
	// The large value is 2^100, which in hexadecimal is a 1 followed by 25 zeros.
	EXPECT_EQ(run("%d|%i|%x|%#X|%o", { bigint("1267650600228229401496703205376"), bigint("-5"),
	                                   bigint("1267650600228229401496703205376"), bigint("255"), bigint("8") }),
	          "1267650600228229401496703205376|-5|10000000000000000000000000|0XFF|10");
	EXPECT_EQ(run("%+d|%05d|%-4d|%*d|", { bigint("7"), bigint("-42"), bigint("3"), bigint("5"), bigint("1") }),
	          "+7|-0042|3   |    1|");
	// -1 still prints as a 64-bit pattern, but -2^70 doesn't fit in 64 bits and falls back to the
	// %g-like text. Zero with precision 0 prints nothing.
	EXPECT_EQ(run("%x|%u|%.0x|", { bigint("-1"), bigint("-1180591620717411303424"), bigint("0") }),
	          "ffffffffffffffff|-1.18059e+21||");
	EXPECT_EQ(run("%10.3f|%g|%c|%c", { bigint("5"), bigint("1180591620717411303424"), bigint("321"), bigint("-191") }),
	          "     5.000|1.18059e+21|A|A");
	// Integer conversions and "%c" truncate towards zero: 2.5 gives 2, 255.5 gives ff, and 66.7
	// gives character 66, "B".
	EXPECT_EQ(run("%d|%.3e|%x|%x|%c", { bigfloat(2.5), bigfloat(2.5), bigfloat(255.5), bigfloat(-1), bigfloat(66.7) }),
	          "2|2.500e+00|ff|ffffffffffffffff|B");
	EXPECT_EQ(run("%d|%Pd|%E|%u", { bigfloat(INFINITY), bigfloat(-INFINITY), bigfloat(NAN), bigfloat(-1e30) }),
	          "+inf|-inf|+NAN|-1e+30");
}

struct FatalCase {
	const char *format;
	std::vector<NODE *> args;
	uint32_t options;
	const char *message; // regular expression on standard error
};

TEST_F(Format, FatalErrors)
{
	// The caret points at the character where the arguments ran out, and the opening quote takes
	// up a column. In "%d %d" the second "d" is at column 5, hence five spaces after the tab; in
	// "ab%*d" it is the star at column 4. An argument count too large for an int is reported as
	// 2147483647.
	FatalCase cases[] = {
		{ "%d %d", { num(1) }, 0,
		  "fatal: not enough arguments to satisfy format string\n\t`%d %d'\n\t     \\^ ran out for this one\n" },
		{ "%d", {}, 0, "\t`%d'\n\t  \\^ ran out" },
		{ "ab%*d", {}, 0, "\t`ab%\\*d'\n\t    \\^ ran out" },
		{ "%*3$d", { num(1) }, 0, "\t`%\\*3\\$d'\n\t    \\^ ran out" },
		{ "%*3d", { num(1) }, 0, "fatal: no `\\$' supplied for positional field width or precision" },
		{ "%1$s %s", { str("a"), str("b") }, 0, "fatal: must use `count\\$' on all formats or none" },
		{ "%s %1$s", { str("a"), str("b") }, 0, "fatal: must use `count\\$' on all formats or none" },
		{ "%1$s %*d", { str("a"), num(1) }, 0, "fatal: must use `count\\$' on all formats or none" },
		{ "%0$s", { str("a") }, 0, "fatal: arg count with `\\$' must be > 0" },
		{ "%3$s", { str("a") }, 0, "fatal: arg count 3 greater than total number of supplied arguments" },
		{ "%99999999999999999999$s", { str("a") }, 0,
		  "fatal: arg count 2147483647 greater than total number of supplied arguments" },
		{ "%.3$s", { str("a") }, 0, "fatal: `\\$' not permitted after period in format" },
		{ "%1$s", { str("a") }, OPT_TRADITIONAL, "fatal: `\\$' is not permitted in awk formats" },
		{ "%ld|", { num(5) }, OPT_POSIX | OPT_TRADITIONAL, "fatal: `l' is not permitted in POSIX awk formats" },
		{ "%hd|", { num(5) }, OPT_POSIX | OPT_TRADITIONAL, "fatal: `h' is not permitted in POSIX awk formats" },
		{ "%Lf|", { num(5) }, OPT_POSIX | OPT_TRADITIONAL, "fatal: `L' is not permitted in POSIX awk formats" },
	};
	for (FatalCase &c : cases) {
		// Set in the parent, and inherited by the child process in which EXPECT_EXIT runs fmt.
		option_flags = c.options;
		EXPECT_EXIT(fmt(c.format, c.args), ::testing::ExitedWithCode(2), c.message) << "format " << c.format;
	}
}

// Fields at INT_MAX: the arithmetic must not overflow (UBSan watches) and
// the result must fail the way any too-large allocation does.
TEST_F(Format, HugeFieldsFailLikeAllocations)
{
	// The source line and byte count are matched loosely, so only the kind of failure and the
	// place it is reported from are fixed.
	const char *too_big = "fatal: format.cpp:[0-9]+:format_tree: obuf: can't reallocate [0-9]+ bytes of memory";
	// The leading "x" makes the total length exceed INT_MAX by one even when the field alone is
	// exactly INT_MAX. The star width -2147483648 is the negative int whose negation doesn't fit
	// in an int.
	std::vector<std::pair<std::string, std::vector<NODE *>>> cases = {
		{ "x%2147483647d", { num(1) } },
		{ "x%2147483648d", { num(1) } },
		{ "x%-2147483647s", { str("a") } },
		{ "x%.2147483647d", { num(1) } },
		{ "x%.99999999999999999999d", { num(1) } },
		{ "x%*d", { num(-2147483648.0), num(1) } },
		{ "x%*c", { num(2147483647.0), num(65) } },
		{ "%.2147483647f", { num(1) } },
		{ "%2147483647.2147483647e", { num(1) } },
		{ "x%2147483647f", { num(1) } },
	};
	for (auto &c : cases)
		EXPECT_EXIT(fmt(c.first, c.second), ::testing::ExitedWithCode(2), too_big) << "format " << c.first;
}

TEST_F(Format, LintMessages)
{
	option_flags = OPT_LINT;
	::testing::internal::CaptureStderr();
	EXPECT_EQ(fmt("%z", {}), "%z");
	EXPECT_EQ(fmt("%5%", {}), "%");
	EXPECT_EQ(fmt("%d", { num(1), num(2) }), "1");
	EXPECT_EQ(fmt("%x", { num(18446744073709551616.0) }), "1.84467e+19");
	EXPECT_EQ(fmt("%d", { num(inf) }), "+inf");
	EXPECT_EQ(fmt("%ld%ld", { num(1), num(2) }), "12");
	std::string err = ::testing::internal::GetCapturedStderr();
	// The whole text is compared, so the order of the calls above matters. "%z" accounts for the
	// first two lines, and the two "l" modifiers in "%ld%ld" give a single warning.
	EXPECT_EQ(err,
	          "vorn: warning: ignoring unknown format specifier character `z': no argument converted\n"
	          "vorn: warning: [s]printf: format specifier does not have control letter\n"
	          "vorn: warning: field width is ignored for `%' specifier\n"
	          "vorn: warning: too many arguments supplied for format string\n"
	          "vorn: warning: [s]printf: value 1.84467e+19 is out of range for `%x' format\n"
	          "vorn: warning: [s]printf: value +inf is out of range for `%d' format\n"
	          "vorn: warning: `l' is meaningless in awk formats; ignored\n");
}

// ---------------------------------------------------------------- built-ins

void push_all(std::vector<NODE *> v)
{
	// Pushes in reading order, so the format lies deepest and the last argument is on top.
	for (NODE *n : v)
		PUSH(n);
}

TEST_F(Format, SprintfPopsItsArguments)
{
	long before = stack_items();
	push_all({ str("%s-%d"), str("a"), num(7) });
	// The count covers the format as well as its arguments. Everything pushed must be popped,
	// which the depth check below confirms, and the result is returned rather than pushed.
	NODE *r = do_sprintf(3);
	EXPECT_EQ(text(r), "a-7");
	EXPECT_EQ(stack_items(), before);
	unref(r);
	EXPECT_EXIT(do_sprintf(0), ::testing::ExitedWithCode(2), "fatal: sprintf: no arguments");
}

TEST_F(Format, PrintUsesOfsOrsAndOfmt)
{
	assign(OFMT_node, str("%.2f"));
	set_OFMT();
	::testing::internal::CaptureStdout();
	// OFMT applies to non-integral numbers only: 3 stays "3", 0.1 + 0.2 becomes "0.30", and the
	// string "3.0" is left as it is.
	push_all({ num(3.14159), num(3), num(0.1 + 0.2), str("3.0") });
	do_print(4, 0);
	assign(OFS_node, str(""));
	set_OFS();
	push_all({ num(1), num(2) });
	do_print(2, 0);
	assign(ORS_node, str("|\n"));
	set_ORS();
	// printf adds neither OFS nor ORS, so "1:x", "y" and the following print's "9|" run together
	// on one line.
	push_all({ str("%d:%s"), num(1), str("x") });
	do_printf(3, 0);
	push_all({ str("%s"), str("y") });
	do_printf(2, 0);
	push_all({ num(9) });
	do_print(1, 0);
	fflush(stdout);
	EXPECT_EQ(::testing::internal::GetCapturedStdout(), "3.14 3 0.30 3.0\n12\n1:xy9|\n");
	// The fixture doesn't reset OFS and ORS between tests, so they go back to their defaults here.
	assign(OFS_node, str(" "));
	set_OFS();
	assign(ORS_node, str("\n"));
	set_ORS();
}

TEST_F(Format, PrintfWithoutArguments)
{
	EXPECT_EXIT(do_printf(0, 0), ::testing::ExitedWithCode(2), "fatal: printf: no arguments");
	// Under this option an empty printf returns quietly instead of ending the program, and must
	// leave the stack depth alone.
	option_flags = OPT_TRADITIONAL;
	long before = stack_items();
	do_printf(0, 0);
	EXPECT_EQ(stack_items(), before);
}

TEST_F(Format, FflushAnswers)
{
	::testing::internal::CaptureStderr();
	// Standard error is captured across all four calls, so the final comparison also shows that
	// the first three, which answer 0, print no warning.
	NODE *r = do_fflush(0);
	EXPECT_EQ(r->number, 0);
	unref(r);
	push_all({ str("") });
	r = do_fflush(1);
	EXPECT_EQ(r->number, 0);
	unref(r);
	push_all({ str("/dev/stdout") });
	r = do_fflush(1);
	EXPECT_EQ(r->number, 0);
	unref(r);
	push_all({ str("nosuch") });
	r = do_fflush(1);
	EXPECT_EQ(r->number, -1);
	unref(r);
	EXPECT_EQ(::testing::internal::GetCapturedStderr(),
	          "vorn: warning: fflush: `nosuch' is not an open file, pipe or co-process\n");
}

TEST_F(Format, WriteFailureOnStandardOutputIsFatal)
{
	// The block runs in a child process, so the parent keeps its own stdout. Writes to /dev/full
	// fail with ENOSPC, and turning buffering off makes that happen during the write instead of at
	// a later flush. Exit code 3 tells a failed setup from the expected 2, and the null
	// redirection yields the name "standard output".
	EXPECT_EXIT(
		{
			if (freopen("/dev/full", "w", stdout) == nullptr)
				exit(3);
			setvbuf(stdout, nullptr, _IONBF, 0);
			write_or_fail("print", nullptr, false, "x", 1, stdout);
		},
		::testing::ExitedWithCode(2), "fatal: print to \"standard output\" failed \\(No space left on device\\)");
}

// A redirection whose operations only count what they were asked to do.
int flushes;
// Reports nothing written and sets errno, whose text ends up in the fatal message.
size_t fail_write(const void *, size_t, size_t, FILE *, void *)
{
	errno = ENOSPC;
	return 0;
}
size_t good_write(const void *, size_t size, size_t count, FILE *, void *) { return size * count; }
int count_flush(FILE *, void *)
{
	flushes++;
	return 0;
}
// Reports no stream error, so the short count and errno from fail_write are the only signs of a
// failed write.
int no_error(FILE *, void *) { return 0; }

// Builds a redirection with the given write hook. Members not set here stay zero, and the name
// borrows a string literal, so it must not be modified or freed. The hooks ignore their FILE
// argument, so nothing reaches stderr through them.
redirection fake_redirection(uint32_t flags, size_t (*wr)(const void *, size_t, size_t, FILE *, void *))
{
	redirection r;
	memset(static_cast<void *>(&r), 0, sizeof r);
	r.flags = flags;
	r.name = const_cast<char *>("out");
	r.output.name = r.name;
	r.output.fp = stderr;
	r.output.write = wr;
	r.output.flush = count_flush;
	r.output.error = no_error;
	return r;
}

// Passing true asks for a flush, but that alone isn't enough. A plain file isn't flushed, a
// RED_NOBUF pipe is flushed only when asked, and a redirection to stdout is flushed when
// output_is_tty is set.
TEST_F(Format, WritesFlushOnlyWhereAsked)
{
	flushes = 0;
	redirection file = fake_redirection(RED_FILE | RED_WRITE, good_write);
	write_or_fail("print", &file, true, "x", 1, file.output.fp);
	EXPECT_EQ(flushes, 0);
	redirection pipe = fake_redirection(RED_PIPE | RED_WRITE | RED_NOBUF, good_write);
	write_or_fail("print", &pipe, false, "x", 1, pipe.output.fp);
	EXPECT_EQ(flushes, 0);
	write_or_fail("print", &pipe, true, "x", 1, pipe.output.fp);
	EXPECT_EQ(flushes, 1);
	redirection out = fake_redirection(RED_FILE | RED_WRITE, good_write);
	out.output.fp = stdout;
	// A global, so it is raised just for this call and lowered again before later tests run.
	output_is_tty = true;
	write_or_fail("printf", &out, true, "x", 1, stdout);
	output_is_tty = false;
	EXPECT_EQ(flushes, 2);
}

TEST_F(Format, FailedWriteToARedirectionIsFatal)
{
	redirection r = fake_redirection(RED_FILE | RED_WRITE, fail_write);
	EXPECT_EXIT(write_or_fail("printf", &r, false, "x", 1, r.output.fp), ::testing::ExitedWithCode(2),
	            "fatal: printf to \"out\" failed \\(No space left on device\\)");
}

TEST_F(Format, BrokenPipeOnStandardOutputEndsBySignal)
{
	// With the read end closed, writing to the pipe fails. SIGPIPE is ignored, so the write itself
	// returns an error instead of killing the child; death by that signal therefore shows that
	// write_or_fail ended the process that way on purpose. Descriptor 1 is replaced only in the
	// child.
	EXPECT_EXIT(
		{
			int fds[2];
			if (pipe(fds) != 0)
				exit(3);
			close(fds[0]);
			dup2(fds[1], 1);
			setvbuf(stdout, nullptr, _IONBF, 0);
			signal(SIGPIPE, SIG_IGN);
			write_or_fail("print", nullptr, false, "x", 1, stdout);
		},
		::testing::KilledBySignal(SIGPIPE), "");
}

} // namespace
