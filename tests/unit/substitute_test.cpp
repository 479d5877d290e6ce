// sub, gsub and gensub driven straight through their handler: replacement
// escapes per mode, empty matches, counts, gensub's how; index.

#include <gtest/gtest.h>

#include <string>

#include "interp/builtin.h"
#include "interp/eval.h"
#include "interp/interpret.h"
#include "interp/substitute.h"
#include "front/codegen.h"
#include "regex/re.h"
#include "values/vars.h"
#include "values/array.h"
#include "values/msg.h"
#include "values/node.h"
#include "unit_support.h"

namespace {

// The length comes from the std::string, so a NUL byte inside the text would survive instead of
// ending it.
NODE *str(const std::string &s)
{
	return make_string(s.data(), s.size());
}

// Reads the cached text without converting anything, so a number node has to pass through
// force_string first, unless the handler under test has already given it text.
std::string text(NODE *n)
{
	return std::string(n->stptr, n->stlen);
}

struct SubTest : testing::Test {
	static void SetUpTestSuite()
	{
		// The globals are built once per process, and the null string only if it doesn't exist
		// yet.
		static bool ready;
		if (!ready) {
			if (Nnull_string == nullptr)
				init_null_string();
			register_array_types();
			interpreter_init();
			RSTART_node = make_var("RSTART", make_number_node(0));
			RLENGTH_node = make_var("RLENGTH", make_number_node(-1));
			// do_match joins group number and word with SUBSEP, which is why the Match test looks
			// up subscripts such as "0\034start".
			SUBSEP_node = make_var("SUBSEP", str("\034"));
			ready = true;
		}
	}
	void SetUp() override
	{
		// The flags are set before set_regex_syntax runs; TearDown and the mode loop in
		// ReplacementEscapes keep the same order.
		option_flags = 0;
		set_regex_syntax();
	}
	void TearDown() override
	{
		// The Index test leaves IGNORECASE at 1 and relies on this reset.
		IGNORECASE = 0;
		option_flags = 0;
		set_regex_syntax();
	}
};

// Releases both compiled forms and the expression text first. The node goes back to the free list
// last, because the other three are read out of it.
void free_regnode(NODE *re)
{
	regex_free(re->re_reg[0]);
	regex_free(re->re_reg[1]);
	unref(re->re_exp);
	push_free_node(re);
}

// sub or gsub on a variable holding `target`; answers the new text and count.
std::string run_sub(bool global, const std::string &re, const std::string &repl, NODE *target, long *count)
{
	// The regex node is kept in a local because the handler leaves it to the caller, who frees it
	// after the result has been read.
	NODE *rn = make_regnode(Node_regex, str(re));
	// The handler gets the address of this slot and may put a new node there, so the outcome is
	// read from slot and never from target. The caller's reference to target is used up here.
	NODE *slot = target;
	PUSH(rn);
	PUSH(str(repl));
	PUSH_ADDRESS(&slot);
	NODE *r = do_sub(3, global ? GSUB : 0);
	*count = static_cast<long>(force_number(r)->number);
	unref(r);
	free_regnode(rn);
	std::string out = text(force_string(slot));
	unref(slot);
	return out;
}

std::string sub_text(const std::string &re, const std::string &repl, const std::string &target)
{
	// The count is required by run_sub but dropped here.
	long n;
	return run_sub(false, re, repl, str(target), &n);
}

// Takes over the references to how and target. Unlike run_sub, the new text is the handler's
// return value, and no variable is changed.
std::string gensub_text(const std::string &re, const std::string &repl, NODE *how, NODE *target)
{
	NODE *rn = make_regnode(Node_regex, str(re));
	PUSH(rn);
	PUSH(str(repl));
	PUSH(how);
	PUSH(target);
	NODE *r = do_sub(4, GENSUB);
	std::string out = text(force_string(r));
	unref(r);
	free_regnode(rn);
	return out;
}

long index_of(const std::string &s, const std::string &t)
{
	PUSH(str(s));
	PUSH(str(t));
	NODE *r = do_index(2);
	long v = static_cast<long>(r->number);
	unref(r);
	return v;
}

} // namespace

// In C source "\\\\&" is the three characters \\&, which give one backslash and then the matched
// text: a\bc. The modes differ on \\x: the default keeps both backslashes, while POSIX with
// traditional reduces them to one.
TEST_F(SubTest, ReplacementEscapes)
{
	// replacements written as their characters
	struct { uint32_t mode; const char *repl, *want; } rows[] = {
		{ 0, "[&]", "a[b]c" },
		{ 0, "\\&", "a&c" },
		{ 0, "\\\\&", "a\\bc" },
		{ 0, "\\\\\\&", "a\\&c" },
		{ 0, "\\\\\\\\", "a\\\\c" },
		{ 0, "\\q", "a\\qc" },
		{ 0, "\\\\x", "a\\\\xc" },
		{ 0, "x\\", "ax\\c" },
		{ OPT_POSIX | OPT_TRADITIONAL, "\\\\x", "a\\xc" },
		{ OPT_POSIX | OPT_TRADITIONAL, "\\&", "a&c" },
		{ OPT_POSIX | OPT_TRADITIONAL, "\\\\&", "a\\bc" },
		{ OPT_POSIX | OPT_TRADITIONAL, "\\q", "a\\qc" },
		{ OPT_POSIX | OPT_TRADITIONAL, "&&", "abbc" },
	};
	for (auto &r : rows) {
		option_flags = r.mode;
		set_regex_syntax();
		EXPECT_EQ(sub_text("b", r.repl, "abc"), r.want) << r.repl << " mode " << r.mode;
	}
}

// An empty match right after a non-empty one doesn't count. With b* on abc there is one before a,
// then b itself, then one at the end, giving -a-c- and 3; nothing is inserted between the replaced
// b and c.
TEST_F(SubTest, EmptyMatches)
{
	struct { const char *re, *target, *want; long count; } rows[] = {
		{ "", "abc", "-a-b-c-", 4 },
		{ "x*", "abc", "-a-b-c-", 4 },
		{ "x*", "xxabc", "-a-b-c-", 4 },
		{ "x*", "", "-", 1 },
		{ "b*", "abc", "-a-c-", 3 },
		{ "^", "abc", "-abc", 1 },
		{ "$", "abc", "abc-", 1 },
		{ "a", "aaa", "---", 3 },
	};
	for (auto &r : rows) {
		long n;
		EXPECT_EQ(run_sub(true, r.re, "-", str(r.target), &n), r.want) << r.re << " on " << r.target;
		EXPECT_EQ(n, r.count) << r.re << " on " << r.target;
	}
}

TEST_F(SubTest, NumberTarget)
{
	long n;
	EXPECT_EQ(run_sub(false, "2", "x", make_number_node(123), &n), "1x3");
	EXPECT_EQ(n, 1);
	NODE *five = make_number_node(5);
	// run_sub drops one reference, so a second one keeps the node readable for the flag checks
	// below.
	five->valref++;
	EXPECT_EQ(run_sub(false, "9", "z", five, &n), "5");
	EXPECT_EQ(n, 0);
	// With no match the target stays a number, even though its text was needed for the search.
	EXPECT_NE(five->flags & NUMBER, 0u);
	EXPECT_EQ(five->flags & STRING, 0u);
	unref(five);
}

TEST_F(SubTest, LiteralTarget)
{
	NODE *rn = make_regnode(Node_regex, str("a"));
	PUSH(rn);
	PUSH(str("x"));
	// With LITERAL the value itself is pushed, not an address, so the count is the only result:
	// banana has three a's.
	PUSH(str("banana"));
	NODE *r = do_sub(3, GSUB | LITERAL);
	EXPECT_EQ(r->number, 3);
	unref(r);
	free_regnode(rn);
}

TEST_F(SubTest, Gensub)
{
	EXPECT_EQ(gensub_text("(a)(b)", "\\2\\1", str("g"), str("abab")), "baba");
	EXPECT_EQ(gensub_text("(a)(b)", "\\2\\1", make_number_node(2), str("abab")), "abba");
	EXPECT_EQ(gensub_text("(a)(b)", "\\q", str("G"), str("abab")), "qq");
	// A group the regex doesn't have is replaced by nothing.
	EXPECT_EQ(gensub_text("(a)(b)", "\\3", str("g"), str("abab")), "");
	EXPECT_EQ(gensub_text("(a)(b)", "<\\0&\\&\\\\>", str("g"), str("ab")), "<abab&\\>");
	EXPECT_EQ(gensub_text("(a)|(b)", "[\\2]", str("g"), str("ab")), "[][b]");
	EXPECT_EQ(gensub_text("z", "y", str("g"), make_number_node(42)), "42");
	// There is no fifth match, so the text comes back unchanged.
	EXPECT_EQ(gensub_text("b", "x", make_number_node(5), str("abc")), "abc");
	// a trailing backslash is a backslash
	EXPECT_EQ(gensub_text("b", "x\\", str("g"), str("abc")), "ax\\c");
	testing::internal::CaptureStderr();
	EXPECT_EQ(gensub_text("(a)(b)", "\\2\\1", make_number_node(0), str("abab")), "baab");
	std::string err = testing::internal::GetCapturedStderr();
	EXPECT_NE(err.find("warning: gensub: third argument `0' treated as 1"), std::string::npos) << err;
	// A fraction below 1 also means the first match, but unlike 0 it draws no warning.
	testing::internal::CaptureStderr();
	EXPECT_EQ(gensub_text("b", "x", make_number_node(0.5), str("abcb")), "axcb");
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(SubTest, GensubKeepsUnmatchedTarget)
{
	NODE *target = make_number_node(42);
	// The handler consumes the pushed reference; this one belongs to the test, so both r and
	// target are released at the end.
	target->valref++;
	NODE *rn = make_regnode(Node_regex, str("z"));
	PUSH(rn);
	PUSH(str("y"));
	PUSH(str("g"));
	PUSH(target);
	NODE *r = do_sub(4, GENSUB);
	// Without a match the very same node is returned, not a copy.
	EXPECT_EQ(r, target);
	EXPECT_EQ(text(r), "42");
	unref(r);
	unref(target);
	free_regnode(rn);
}

TEST_F(SubTest, Index)
{
	// Positions count from 1 and 0 means not found; an empty search text is found at 1.
	EXPECT_EQ(index_of("abc", ""), 1);
	EXPECT_EQ(index_of("", "a"), 0);
	EXPECT_EQ(index_of("foobar", "bar"), 4);
	EXPECT_EQ(index_of("foobar", "baz"), 0);
	EXPECT_EQ(index_of("ab", "abc"), 0);
	EXPECT_EQ(index_of("FOOBAR", "bar"), 0);
	IGNORECASE = 1;
	EXPECT_EQ(index_of("FOOBAR", "bar"), 4);
	EXPECT_EQ(index_of("FOOBAR", "r"), 6);
}

TEST_F(SubTest, Match)
{
	// In abbc the b at position 2 is followed by another b, so the match is bc at 3 with length 2.
	// Group 2 takes no part and must get no elements.
	NODE *rn = make_regnode(Node_regex, str("(b)(x)?(c)"));
	NODE *arr = new_array_node();
	// An element from before the call, to show that do_match empties the array first.
	NODE *old = str("old");
	*assoc_lookup(arr, old) = str("1");
	unref(old);
	PUSH(str("abbc"));
	PUSH(rn);
	PUSH(arr);
	NODE *r = do_match(3);
	EXPECT_EQ(r->number, 3);
	unref(r);
	EXPECT_EQ(RSTART_node->value->number, 3);
	EXPECT_EQ(RLENGTH_node->value->number, 2);
	EXPECT_EQ(assoc_length(arr), 9u); // 0, 1 and 3, each with start and length

	// in_array returns null for a missing subscript and adds nothing, so these lookups don't
	// disturb the array.
	auto elem = [&](const std::string &sub) -> NODE * {
		NODE *s = str(sub);
		NODE *v = in_array(arr, s);
		unref(s);
		return v;
	};
	NODE *m0 = elem("0");
	ASSERT_NE(m0, nullptr);
	EXPECT_EQ(text(m0), "bc");
	EXPECT_NE(m0->flags & USER_INPUT, 0u);
	EXPECT_EQ(elem("2"), nullptr);
	EXPECT_EQ(text(elem("3")), "c");
	EXPECT_EQ(elem("0\034start")->number, 3);
	EXPECT_EQ(elem("3\034start")->number, 4);
	EXPECT_EQ(elem("1\034length")->number, 1);
	EXPECT_EQ(elem("old"), nullptr);

	// no match: the array is left empty
	PUSH(str("zzz"));
	// The regex and the array outlive the first call and are pushed again.
	PUSH(rn);
	PUSH(arr);
	r = do_match(3);
	EXPECT_EQ(r->number, 0);
	unref(r);
	EXPECT_EQ(RSTART_node->value->number, 0);
	EXPECT_EQ(RLENGTH_node->value->number, -1);
	EXPECT_EQ(assoc_length(arr), 0u);
	free_regnode(rn);
}
