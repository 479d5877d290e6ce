// Regular expressions: syntax per mode, escape processing, lint remarks,
// searching and the dynamic-regexp cache.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "regex/re.h"
#include "regex/dfa_internal.h"
#include "front/codegen.h"
#include "interp/eval.h"
#include "values/vars.h"
#include "values/node.h"

namespace {

// Passes the length explicitly, so patterns and texts may hold NUL bytes. The caller owns the node
// and has to unref it.
NODE *str(const std::string &s)
{
	return make_string(s.data(), s.size());
}

// The flags are stored before set_regex_syntax is called, because it takes no argument and
// patterns compiled afterwards depend on it.
void use_mode(uint32_t flags)
{
	option_flags = flags;
	set_regex_syntax();
}

// -1 when the pattern does not compile, else the search result with the
// start position asked for.
int search(const std::string &re, const std::string &text, bool icase = false)
{
	NODE *p = str(re);
	compiled_regex *rp = make_regexp(p->stptr, p->stlen, icase, true, false);
	unref(p);
	// A pattern that does not compile gives -2, apart from the -1 of a search that finds nothing;
	// matches() is false for both.
	if (rp == nullptr)
		return -2;
	NODE *t = str(text);
	int r = regex_search(rp, t->stptr, 0, t->stlen, RE_NEED_START);
	unref(t);
	regex_free(rp);
	return r;
}

bool matches(const std::string &re, const std::string &text, bool icase = false)
{
	// A match at the very start of the text is position 0, so the test is for zero or more.
	return search(re, text, icase) >= 0;
}

// Compiles only for what is printed. Several warnings appear once per process, so the order of
// calls within a test counts: a second call with the same pattern is expected to return an empty
// string.
std::string compile_stderr(const std::string &re)
{
	testing::internal::CaptureStderr();
	NODE *p = str(re);
	regex_free(make_regexp(p->stptr, p->stlen, false, true, false));
	unref(p);
	return testing::internal::GetCapturedStderr();
}

// IGNORECASE and the option flags are globals that outlive a test. Resetting them here keeps a
// test that ends in another mode, or fails halfway, from changing the next one. The aliases give
// the suites different names over this one fixture.
struct Restore : testing::Test {
	void TearDown() override
	{
		IGNORECASE = 0;
		use_mode(0);
	}
};

using RegexMode = Restore;
using RegexEscape = Restore;
using RegexSearch = Restore;
using RegexDynamic = Restore;

} // namespace

TEST_F(RegexMode, SyntaxWords)
{
	// The columns say whether \056 acts as the any-byte dot, whether {2} repeats, whether the
	// braces are plain text, and whether a leading * is plain. In the second row \056 is a literal
	// dot, so a\056b refuses "axb", and ^a{2}$ matches the four characters "a{2}" instead of "aa".
	// Adding OPT_RE_INTERVAL in the third row turns only the braces back into a repetition.
	struct { uint32_t flags; bool m_axb, m_brace_aa, m_brace_lit, m_star; } rows[] = {
		{ 0, true, true, false, true },
		{ OPT_TRADITIONAL, false, false, true, true },
		{ OPT_TRADITIONAL | OPT_RE_INTERVAL, false, true, false, true },
		{ OPT_POSIX | OPT_TRADITIONAL, true, true, false, false },
	};
	for (auto &r : rows) {
		use_mode(r.flags);
		SCOPED_TRACE(r.flags);
		EXPECT_EQ(matches("a\\056b", "axb"), r.m_axb);
		EXPECT_TRUE(matches("a\\056b", "a.b"));
		EXPECT_EQ(matches("^a{2}$", "aa"), r.m_brace_aa);
		EXPECT_EQ(matches("^a{2}$", "a{2}"), r.m_brace_lit);
		testing::internal::CaptureStderr();
		EXPECT_EQ(matches("*a", "*a"), r.m_star);
		std::string err = testing::internal::GetCapturedStderr();
		// Where the leading * is refused the pattern fails to compile, so matches() is false
		// because of the -2 from search() and the reason is found on stderr.
		if (!r.m_star) {
			EXPECT_NE(err.find("Invalid preceding regular expression: /*a/"), std::string::npos) << err;
		}
	}
}

TEST_F(RegexMode, FlagNames)
{
	// Zero has a name of its own instead of an empty string.
	EXPECT_STREQ(regex_flags_to_string(0), "RE_SYNTAX_EMACS");
	EXPECT_STREQ(regex_flags_to_string(0x80000 | 0x1), "RE_BACKSLASH_ESCAPE_IN_LISTS|RE_NO_ZEP_OPS");
	EXPECT_STREQ(regex_flags_to_string(0x2000000), "RE_NO_SUB");
}

TEST_F(RegexMode, LibraryMessageAsItIs)
{
	use_mode(0);
	testing::internal::CaptureStderr();
	NODE *p = str("(");
	// With the last argument false an error is printed with the pattern between slashes and null
	// comes back; DynamicErrorIsFatal passes true and the same pattern ends the process.
	EXPECT_EQ(make_regexp(p->stptr, p->stlen, false, true, false), nullptr);
	unref(p);
	std::string err = testing::internal::GetCapturedStderr();
	EXPECT_NE(err.find("error: Unmatched ( or \\(: /(/"), std::string::npos) << err;
}

TEST_F(RegexMode, DynamicErrorIsFatal)
{
	use_mode(0);
	NODE *p = str("(");
	EXPECT_EXIT(make_regexp(p->stptr, p->stlen, false, true, true), testing::ExitedWithCode(2),
		"fatal: invalid regexp: Unmatched \\( or \\\\\\(: /\\(/");
	// The fatal exit happened in a child process, so the node is still alive here and has to be
	// released.
	unref(p);
}

TEST_F(RegexEscape, WordBoundary)
{
	use_mode(0);
	// The y at offset 3 follows another word character, so the boundary holds only at offset 7,
	// after the space.
	EXPECT_EQ(search("\\yyes", "sayyes yes"), 7);
	use_mode(OPT_TRADITIONAL);
	std::string err = compile_stderr("\\yes");
	EXPECT_NE(err.find("regexp escape sequence `\\y' is not a known regexp operator"), std::string::npos) << err;
	EXPECT_EQ(compile_stderr("\\yes"), "");
	// In traditional mode \y is a plain y, so the pattern is the text "yyes", which begins at
	// offset 2.
	EXPECT_EQ(search("\\yyes", "sayyes yes"), 2);
}

TEST_F(RegexEscape, PlainDigitsWarnOnce)
{
	use_mode(0);
	std::string err = compile_stderr("a\\8");
	EXPECT_NE(err.find("regexp escape sequence `\\8' treated as plain `8'"), std::string::npos) << err;
	EXPECT_EQ(compile_stderr("a\\8"), "");
	EXPECT_TRUE(matches("a\\8", "a8"));
	// The warning is remembered for each digit: \8 has been reported already, yet \9 still speaks
	// up.
	EXPECT_NE(compile_stderr("\\9").find("`\\9' treated as plain `9'"), std::string::npos);
}

TEST_F(RegexEscape, OctalBackreferencesAreBytes)
{
	use_mode(0);
	// \1 is an octal escape for the byte 001 and not a reference to the group, so the pattern
	// wants an a followed by that byte. "aa", which a backreference would match, is refused on the
	// next line.
	EXPECT_TRUE(matches("(a)\\1", "a\001"));
	EXPECT_FALSE(matches("(a)\\1", "aa"));
	// Hexadecimal 41 and octal 101 are both 65, the letter A.
	EXPECT_TRUE(matches("\\x41\\101", "AA"));
	EXPECT_TRUE(matches("a\\tb", "a\tb"));
}

TEST_F(RegexEscape, UnknownEscapeWarnsOncePerByte)
{
	use_mode(0);
	EXPECT_NE(compile_stderr("\\q").find("`\\q' is not a known regexp operator"), std::string::npos);
	EXPECT_EQ(compile_stderr("\\q"), "");
	// These three escapes are known, so they stay silent even on first use, unlike \q above.
	EXPECT_EQ(compile_stderr("\\w\\<\\/"), "");
	EXPECT_TRUE(matches("\\q", "q"));
}

TEST_F(RegexEscape, TrailingBackslashIsLiteral)
{
	use_mode(0);
	// The pattern is two bytes, an a and a lone backslash. The backslash stands for itself, so the
	// match starts at offset 1.
	EXPECT_EQ(search("a\\", "xa\\"), 1);
	EXPECT_FALSE(matches("a\\", "a"));
	EXPECT_TRUE(matches("a\\\\", "a\\"));
}

TEST_F(RegexEscape, BracketComponentWarning)
{
	use_mode(0);
	EXPECT_EQ(compile_stderr("[[:digit:]]"), "");
	// A ] directly after the opening bracket is a member of the set, so this does not have the
	// shape of a class name missing its outer brackets.
	EXPECT_EQ(compile_stderr("[]:digit:]"), "");
	std::string err = compile_stderr("[:digit:]");
	EXPECT_NE(err.find("regexp component `[:digit:]' should probably be `[[:digit:]]'"), std::string::npos) << err;
	EXPECT_EQ(compile_stderr("[:digit:]"), "");
	// A different class name is reported although [:digit:] has used up its own warning, and text
	// around the component does not hide it.
	EXPECT_NE(compile_stderr("x[:xdigit:]y").find("`[:xdigit:]' should probably be `[[:xdigit:]]'"), std::string::npos);
	// The warning changes nothing in the meaning: the set holds the bytes of ":digit:", and d is
	// one of them.
	EXPECT_TRUE(matches("[:digit:]", "d"));
}

TEST_F(RegexSearch, PositionsAndFlags)
{
	use_mode(0);
	NODE *p = str("b+");
	compiled_regex *rp = make_regexp(p->stptr, p->stlen, false, true, false);
	ASSERT_NE(rp, nullptr);
	NODE *t = str("abbcb");
	EXPECT_EQ(regex_search(rp, t->stptr, 0, t->stlen, RE_NEED_START), 1);
	EXPECT_EQ(subpat_start(rp, 0), 1);
	EXPECT_EQ(subpat_end(rp, 0), 3);
	// Start 3 and length 2 cover "cb". The result 4 is counted from the beginning of the text and
	// not from the start of the range.
	EXPECT_EQ(regex_search(rp, t->stptr, 3, 2, RE_NEED_START), 4);
	// The range is only the first byte, so the b after it must not be found.
	EXPECT_EQ(regex_search(rp, t->stptr, 0, 1, 0), -1);
	EXPECT_TRUE(rp->has_meta);
	EXPECT_TRUE(rp->maybe_long);
	regex_free(rp);
	unref(p);

	p = str("^a");
	rp = make_regexp(p->stptr, p->stlen, false, true, false);
	unref(t);
	t = str("aa");
	// The byte at offset 1 is an a, but a search starting inside the text is not at the beginning
	// of a line, so ^ fails.
	EXPECT_EQ(regex_search(rp, t->stptr, 1, 1, RE_NEED_START), -1);
	EXPECT_EQ(regex_search(rp, t->stptr, 0, 2, RE_NEED_START | RE_NO_BOL), -1);
	// The RE_NO_BOL of the previous search must not stick to the compiled pattern: without the
	// flag ^ holds again, and not_bol is back at zero.
	EXPECT_EQ(regex_search(rp, t->stptr, 0, 2, RE_NEED_START), 0);
	EXPECT_EQ(rp->pat.not_bol, 0u);
	regex_free(rp);
	unref(p);
	unref(t);
	regex_free(nullptr);
}

TEST_F(RegexSearch, BytesNotCharacters)
{
	use_mode(0);
	// These two bytes are one character in UTF-8, but the dot takes a single byte, so two dots are
	// needed.
	EXPECT_FALSE(matches("^.$", "\303\251"));
	EXPECT_TRUE(matches("^..$", "\303\251"));
}

TEST_F(RegexSearch, CaseFoldedTwin)
{
	use_mode(0);
	// With case folding the class for lower case also accepts the B before the C; without it no
	// byte of "ABC" fits.
	EXPECT_TRUE(matches("[[:lower:]]c", "ABC", true));
	EXPECT_FALSE(matches("[[:lower:]]c", "ABC", false));
	EXPECT_TRUE(matches("b", "ABC", true));
}

TEST_F(RegexSearch, FixedTextAndMetaFlags)
{
	use_mode(0);
	NODE *p = str("ab");
	compiled_regex *rp = make_regexp(p->stptr, p->stlen, false, true, false);
	EXPECT_FALSE(rp->has_meta);
	EXPECT_FALSE(rp->maybe_long);
	NODE *t = str("xxab");
	ASSERT_EQ(regex_search(rp, t->stptr, 0, t->stlen, RE_NEED_START), 2);
	EXPECT_TRUE(rs_matched_fixed_text("ab", 2, rp, t->stptr));
	regex_free(rp);
	unref(p);
	p = str("a.");
	rp = make_regexp(p->stptr, p->stlen, false, true, false);
	EXPECT_TRUE(rp->has_meta);
	EXPECT_FALSE(rp->maybe_long);
	// The text would fit "a." at the same place, but a pattern with a metacharacter does not count
	// as fixed text.
	EXPECT_FALSE(rs_matched_fixed_text("ab", 2, rp, t->stptr));
	regex_free(rp);
	unref(p);
	unref(t);
}

// The counter starts at 1 and each new text adds one: "a+" makes it 2, and "a2" to "a9" take it up
// to 10. The tenth text, "b", sets it to 0. A text equal to the current one leaves the counter and
// the compiled pattern alone.
TEST_F(RegexDynamic, CacheAndCounter)
{
	use_mode(0);
	NODE *re = make_regnode(Node_dynregex, nullptr);
	ASSERT_NE(re, nullptr);
	re->re_exp = str("a+");
	EXPECT_EQ(re->re_cnt, 1);
	compiled_regex *first = re_update(re);
	EXPECT_EQ(re->re_cnt, 2);
	// the same text again, even in a fresh value: no recompilation
	unref(re->re_exp);
	re->re_exp = str("a+");
	EXPECT_EQ(re_update(re), first);
	EXPECT_EQ(re->re_cnt, 2);
	for (int i = 2; i <= 9; i++) {
		unref(re->re_exp);
		re->re_exp = str("a" + std::to_string(i));
		re_update(re);
		EXPECT_EQ(re->re_cnt, i + 1);
	}
	unref(re->re_exp);
	re->re_exp = str("b");
	compiled_regex *rp = re_update(re);
	EXPECT_EQ(re->re_cnt, 0);
	NODE *t = str("abc");
	EXPECT_EQ(regex_search(rp, t->stptr, 0, t->stlen, RE_NEED_START), 1);
	IGNORECASE = 1;
	unref(t);
	t = str("B");
	// Switching IGNORECASE makes re_update hand out the case-folded twin; switching back yields
	// the same pointer as before, so neither change compiles anything anew.
	EXPECT_EQ(regex_search(re_update(re), t->stptr, 0, t->stlen, RE_NEED_START), 0);
	IGNORECASE = 0;
	EXPECT_EQ(re_update(re), rp);
	unref(t);
}

TEST_F(RegexDynamic, ConstantNode)
{
	use_mode(0);
	NODE *re = make_regnode(Node_regex, str("x"));
	ASSERT_NE(re, nullptr);
	EXPECT_NE(re->re_flags & CONSTANT, 0u);
	// A constant node has both twins: index 0 respects case, index 1 folds it, and IGNORECASE
	// picks between them at each call.
	EXPECT_EQ(re_update(re), re->re_reg[0]);
	IGNORECASE = 1;
	EXPECT_EQ(re_update(re), re->re_reg[1]);
	testing::internal::CaptureStderr();
	// A bad constant gives no node at all. The capture only keeps the expected message out of the
	// test's output.
	EXPECT_EQ(make_regnode(Node_regex, str("(")), nullptr);
	testing::internal::GetCapturedStderr();
}

TEST_F(RegexEscape, NulBytes)
{
	use_mode(OPT_LINT);
	// The explicit length 3 is needed, since a string built from the bare literal would end at the
	// NUL.
	std::string err = compile_stderr(std::string("a\0b", 3));
	EXPECT_NE(err.find("behavior of matching a regexp containing NUL characters is not defined by POSIX"),
		std::string::npos) << err;
	EXPECT_EQ(compile_stderr(std::string("a\0b", 3)), "");
	EXPECT_EQ(compile_stderr("a\\0b"), "");
	// The NUL is matched like any other byte, both when it stands in the pattern itself and when
	// it is written as \0.
	EXPECT_TRUE(matches(std::string("a\0b", 3), std::string("xa\0b", 4)));
	EXPECT_TRUE(matches("a\\0b", std::string("a\0b", 3)));
	// Four bytes: a, backslash, NUL, b. A backslash directly before a real NUL is fatal when the
	// last argument is true.
	NODE *p = str(std::string("a\\\0b", 4));
	EXPECT_EXIT(make_regexp(p->stptr, p->stlen, false, true, true), testing::ExitedWithCode(2),
		"fatal: invalid NUL byte in dynamic regexp");
	unref(p);
}

TEST_F(RegexSearch, LatinCapitalsFold)
{
	use_mode(0);
	// In Latin-1 these bytes are the small and the capital a with grave, so folding has to reach
	// beyond ASCII.
	EXPECT_TRUE(matches("\xe0", "\xc0", true));
	EXPECT_FALSE(matches("\xe0", "\xc0", false));
	EXPECT_TRUE(matches("[a-c]", "B", true));
}

TEST_F(RegexSearch, NotTerminatedPatternText)
{
	use_mode(0);
	// the byte past the pattern is borrowed and given back
	NODE *p = str("ab7");
	compiled_regex *rp = make_regexp(p->stptr, 2, false, true, false);
	EXPECT_EQ(p->stptr[2], '7');
	NODE *t = str("xab");
	EXPECT_EQ(regex_search(rp, t->stptr, 0, t->stlen, RE_NEED_START), 1);
	regex_free(rp);
	unref(p);
	p = str("\\17");
	// Length 2 cuts the pattern to \1, the byte 001. Reading the 7 as well would give octal 17,
	// which is 15, and the search for byte 001 below would fail.
	rp = make_regexp(p->stptr, 2, false, true, false);
	EXPECT_EQ(p->stptr[2], '7');
	unref(t);
	t = str("\001");
	EXPECT_EQ(regex_search(rp, t->stptr, 0, t->stlen, RE_NEED_START), 0);
	regex_free(rp);
	unref(p);
	unref(t);
}

// The parentheses keep a plain text from being recognised as fixed, so each pattern is searched by
// both routes and the answers are compared. The texts include near misses such as "aab" for "ab",
// where a search that skips too far loses the match.
TEST_F(RegexSearch, FixedTextAgreesWithEngine)
{
	use_mode(0);
	const char *texts[] = { "", "a", "ab", "xxab", "abab", "aab", "ba", "xa\nb ab" };
	const char *pats[] = { "", "a", "ab", "b", "a\nb" };
	for (const char *pat : pats) {
		NODE *p = str(pat);
		NODE *q = str(std::string("(") + pat + ")");
		compiled_regex *fixed = make_regexp(p->stptr, p->stlen, false, true, false);
		compiled_regex *engine = make_regexp(q->stptr, q->stlen, false, true, false);
		ASSERT_NE(fixed->fixed_text, nullptr);
		ASSERT_EQ(engine->fixed_text, nullptr);
		for (const char *txt : texts) {
			NODE *t = str(txt);
			// The last start equals the length, which gives an empty range; the empty pattern
			// still has to match there.
			for (size_t start = 0; start <= t->stlen; start++) {
				size_t len = t->stlen - start;
				int a = regex_search(fixed, t->stptr, start, len, RE_NEED_START);
				int b = regex_search(engine, t->stptr, start, len, RE_NEED_START);
				ASSERT_EQ(a, b) << pat << " in " << txt << " from " << start;
				// Positions are compared only after a match, as a failed search promises nothing
				// about them.
				if (a >= 0) {
					EXPECT_EQ(subpat_start(fixed, 0), subpat_start(engine, 0));
					EXPECT_EQ(subpat_end(fixed, 0), subpat_end(engine, 0));
				}
			}
			unref(t);
		}
		regex_free(fixed);
		regex_free(engine);
		unref(p);
		unref(q);
	}
}

// A text seen earlier is found again among the node's patterns. Both pointers therefore have to
// stay valid while the node switches between "^a" and "^b", and the searches at the end use them
// to show it.
TEST_F(RegexDynamic, TextComingBackIsNotCompiledAgain)
{
	use_mode(0);
	NODE *re = make_regnode(Node_dynregex, nullptr);
	re->re_exp = str("^a");
	compiled_regex *a = re_update(re);
	unref(re->re_exp);
	re->re_exp = str("^b");
	compiled_regex *b = re_update(re);
	unref(re->re_exp);
	re->re_exp = str("^a");
	EXPECT_EQ(re_update(re), a);
	// The counter follows changes of text and not compilations: 1 at first, 2 for "^a", 3 for
	// "^b", and 4 for "^a" again although it was reused.
	EXPECT_EQ(re->re_cnt, 4);
	NODE *t = str("ab");
	EXPECT_EQ(regex_search(a, t->stptr, 0, t->stlen, RE_NEED_START), 0);
	unref(re->re_exp);
	re->re_exp = str("^b");
	EXPECT_EQ(re_update(re), b);
	EXPECT_EQ(regex_search(b, t->stptr, 0, t->stlen, RE_NEED_START), -1);
	unref(t);
}

namespace {

// A row of one-byte items is searched without the engine; wrapped in a
// group it goes to the engine, and both must give the same answers, from
// every start, with and without a beginning of line, and over a range that
// ends before the text does.
void expect_row_agrees(const char *pat, const std::vector<std::string> &texts, bool icase)
{
	NODE *p = str(pat);
	NODE *q = str(std::string("(") + pat + ")");
	compiled_regex *simple = make_regexp(p->stptr, p->stlen, icase, true, false);
	compiled_regex *engine = make_regexp(q->stptr, q->stlen, icase, true, false);
	ASSERT_NE(simple, nullptr) << pat;
	ASSERT_NE(engine, nullptr) << pat;
	// Without these two checks both patterns could take the same route and the comparison would
	// prove nothing.
	EXPECT_NE(simple->simple, nullptr) << pat;
	ASSERT_EQ(engine->simple, nullptr) << pat;
	for (const std::string &txt : texts) {
		NODE *t = str(txt);
		for (size_t start = 0; start <= t->stlen; start++) {
			size_t len = t->stlen - start;
			// A cut of 1 ends the range one byte early: for "th" from 0 only "t" may be seen, so
			// ^th must fail although the h is there in memory. An empty range is not cut, since
			// the unsigned length would wrap around.
			for (size_t cut = 0; cut <= (len > 0 ? 1u : 0u); cut++) {
				// The cast gives both entries of the braced list the type int, as the loop needs a
				// single type.
				for (int flags : { static_cast<int>(RE_NEED_START), RE_NEED_START | RE_NO_BOL }) {
					int a = regex_search(simple, t->stptr, start, len - cut, flags);
					int b = regex_search(engine, t->stptr, start, len - cut, flags);
					ASSERT_EQ(a, b) << pat << " in " << txt << " from " << start << " cut " << cut;
					if (a >= 0) {
						EXPECT_EQ(subpat_start(simple, 0), subpat_start(engine, 0));
						EXPECT_EQ(subpat_end(simple, 0), subpat_end(engine, 0)) << pat << " in " << txt;
					}
				}
			}
		}
		unref(t);
	}
	regex_free(simple);
	regex_free(engine);
	unref(p);
	unref(q);
}

} // namespace

TEST_F(RegexSearch, SimpleRowsAgreeWithEngine)
{
	// Newline, NUL and high bytes are included because the dot, negated sets and anchors are most
	// likely to differ there; "kkkola" makes a failed attempt overlap the real match.
	const std::vector<std::string> texts = { "", "t", "th", "the", "xthe", "ether", "en", "oven", "kola",
		"kokora", "a1b22c333", "99", "x\n9", std::string("a\0b", 3), "\xe9t\xe9", "..a.b", "$^", "ab+",
		"Thth", "ko\nra", "kkkola" };
	const char *pats[] = { "^th", "e[rn]$", "ko[lr]a", "[0-9]+", "^[0-9]+", "[0-9]+$", "^[0-9]+$", "b[0-9]+",
			       "a.b", ".", "^.$", "[^a]", "[^a]+", "t[\xe9]", "\\.a", "\\$\\^", "b\\+", "[a-c]b",
			       "[-a]", "[a-]", "^e", "n$", "^the$", "[th][he]", "k+", "ko[lr]a$", "^.", ".$" };
	// The rows have to agree in each mode, so the whole product of patterns and texts is repeated.
	for (uint32_t mode : { 0u, static_cast<uint32_t>(OPT_POSIX), static_cast<uint32_t>(OPT_TRADITIONAL) }) {
		use_mode(mode);
		for (const char *pat : pats)
			expect_row_agrees(pat, texts, false);
	}
	// not rows: left to the engine
	use_mode(0);
	// In the rows above a + follows only the last item, as in b[0-9]+; a+b has one in the middle
	// and is left to the engine. A lone ^ has no item at all.
	for (const char *pat : { "a*", "a|b", "(a)", "a?", "a{2}", "[[:digit:]]", "\\w", "a+b", "^", "\\<a" }) {
		NODE *p = str(pat);
		compiled_regex *rp = make_regexp(p->stptr, p->stlen, false, true, false);
		ASSERT_NE(rp, nullptr) << pat;
		EXPECT_EQ(rp->simple, nullptr) << pat;
		regex_free(rp);
		unref(p);
	}
}

// The case-folded twins of rows and of plain texts agree with the engine's too.
TEST_F(RegexSearch, FoldedRowsAgreeWithEngine)
{
	use_mode(0);
	// The last two texts hold bytes that lie between Z and a in ASCII. Ranges such as [Y-z] span
	// that gap, so folding must treat the letters in them without losing the rest.
	const std::vector<std::string> texts = { "", "th", "TH", "tH", "xThe", "ethER", "EN", "KoLa", "kORA",
		"a1B22", "Zz", "[", "_^`" };
	for (const char *pat : { "^th", "^TH", "e[rn]$", "E[RN]$", "ko[lr]a", "KO[LR]A", "[a-c]+", "[A-C]+",
				 "b[0-9]+", "[^a]", "[^A]+", "t.", "abc", "ABC", "[@-z]", "[Y-z]" })
		expect_row_agrees(pat, texts, true);
}

// ---------------------------------------------------------------- the DFA

namespace {

using RegexDfa = Restore;

// With dfa false the pattern is left to the library alone, which gives the fuzz test its
// reference. The caller frees the result, which is null for a bad pattern.
compiled_regex *compile(const std::string &re, bool icase = false, bool dfa = true)
{
	NODE *p = str(re);
	compiled_regex *rp = make_regexp(p->stptr, p->stlen, icase, dfa, false);
	unref(p);
	return rp;
}

int search_flags(compiled_regex *rp, const std::string &text, int flags)
{
	NODE *t = str(text);
	int r = regex_search(rp, t->stptr, 0, t->stlen, flags);
	unref(t);
	return r;
}

// splitmix64
struct Rng {
	uint64_t s;
	uint64_t next()
	{
		uint64_t z = (s += 0x9e3779b97f4a7c15ULL);
		z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
		z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
		return z ^ (z >> 31);
	}
	// The bound must not be zero, as it is used as a divisor.
	unsigned below(unsigned n) { return static_cast<unsigned>(next() % n); }
	template <size_t N> const char *pick(const char *const (&a)[N]) { return a[below(N)]; }
};

std::string random_bracket(Rng &r)
{
	static const char *const items[] = { "a", "b", "A", "Z", "_", "-", "0", "x", ".", " ", "\n", "\xe9",
		"a-c", "A-Z", "0-9", "@-Z", "A-z", "[:alpha:]", "[:upper:]", "[:lower:]", "[:digit:]",
		"[:space:]", "[:punct:]", "[=a=]", "[.a.]", "\\]", "\\\\", "\\-", "[", "\x80-\xff", ":" };
	std::string s = "[";
	// The order of the parts matters: ^ negates only in first place, and ] is a member only
	// directly after that, otherwise it closes the bracket. A closing - is a plain byte. One
	// possible result is [^]a-c-].
	if (r.below(3) == 0)
		s += '^';
	if (r.below(6) == 0)
		s += ']';
	for (unsigned i = 0, n = 1 + r.below(3); i < n; i++)
		s += r.pick(items);
	if (r.below(8) == 0)
		s += '-';
	return s + "]";
}

// Joins one to three pieces, each possibly repeated. Many results are not valid patterns in some
// mode or other; the caller skips those the library rejects.
std::string random_pattern(Rng &r, int depth)
{
	static const char *const atoms[] = { "a", "b", "A", "B", "x", "_", "0", " ", "-", "\\n", "\xe9", ".",
		".", "\\w", "\\W", "\\s", "\\S", "\\<", "\\>", "\\y", "\\B", "\\`", "\\'", "^", "$", "\\.",
		"\\*", "\\\\", "\\(", "\\|", "\\{", "{", "}", ")", "\\Q", "\\q", "*", "+", "?" };
	static const char *const reps[] = { "*", "+", "?", "{2}", "{0}", "{1,}", "{,2}", "{0,1}", "{1,3}",
		"{2,1}", "{x}", "{", "**", "*?" };
	// the library fills its registers in exponential time for groups under
	// nested repetitions, so groups get single ones
	static const char *const group_reps[] = { "*", "+", "?", "{2}", "{0}", "{1,}", "{0,1}" };
	std::string s;
	for (unsigned i = 0, n = 1 + r.below(3); i < n; i++) {
		unsigned k = r.below(12);
		bool group = false;
		// Beyond depth 2 only atoms are taken, which ends the recursion: depth 3 is the deepest
		// level reached.
		if (k < 6 || depth > 2) {
			s += r.pick(atoms);
		} else if (k < 8) {
			s += random_bracket(r);
		} else if (k < 10) {
			s += "(" + random_pattern(r, depth + 1) + ")";
			group = true;
		} else if (k < 11) {
			// No parentheses are added, so the bar also splits whatever stands before and after it
			// at this level: "x" followed by "a|b" reads as xa or b.
			s += random_pattern(r, depth + 1) + "|" + random_pattern(r, depth + 1);
		} else {
			s += r.below(2) == 0 ? "()" : "(a)\\1";
			group = true;
		}
		if (r.below(3) == 0)
			s += group ? r.pick(group_reps) : r.pick(reps);
	}
	return s;
}

std::string random_text(Rng &r, unsigned longest)
{
	static const char alphabet[] = "aaabbAB_x0 -.\n*\xe9{}()\\";
	std::string s;
	// The bound is longest + 1 because below() excludes it, so lengths run from 0 to longest. The
	// alphabet's terminating NUL is left out by the - 1; a NUL comes only from the separate one in
	// ten chance, which may make the text one byte longer.
	for (unsigned i = 0, n = r.below(longest + 1); i < n; i++)
		s += alphabet[r.below(sizeof alphabet - 1)];
	if (r.below(10) == 0)
		s += '\0';
	return s;
}

// For messages: the bytes of s with the unprintable ones escaped.
std::string shown(const std::string &s)
{
	std::string out;
	char buf[8];
	// The unsigned type keeps bytes above 127 positive, so 0xe9 is printed as \351. An escape
	// takes four characters and its terminator, which fits in the buffer.
	for (unsigned char c : s) {
		if (c >= 32 && c < 127) {
			out += static_cast<char>(c);
		} else {
			snprintf(buf, sizeof buf, "\\%03o", c);
			out += buf;
		}
	}
	return out;
}

} // namespace

// Random patterns over every mode and both cases: the DFA's answers are the
// C library's. VORN_DFA_FUZZ=N runs N patterns instead of a few hundred.
TEST_F(RegexDfa, AgreesWithTheLibrary)
{
	const char *env = getenv("VORN_DFA_FUZZ");
	const int patterns = env != nullptr ? atoi(env) : 300;
	// The seed variable is read only when VORN_DFA_FUZZ is set too; otherwise the seed is 18, so
	// ordinary runs repeat the same patterns.
	Rng r = { env != nullptr && getenv("VORN_DFA_SEED") != nullptr ? strtoull(getenv("VORN_DFA_SEED"), nullptr, 10) : 18 };
	const uint32_t modes[] = { 0, OPT_TRADITIONAL, OPT_POSIX | OPT_TRADITIONAL, OPT_TRADITIONAL | OPT_RE_INTERVAL };
	int compiled = 0, decided = 0;
	// Invalid patterns and odd escapes print messages by the hundred, so they are caught here and
	// dropped after the loop.
	testing::internal::CaptureStderr();
	for (int i = 0; i < patterns; i++) {
		const std::string pat = random_pattern(r, 0);
		std::vector<std::string> texts;
		// a few long enough for the block-wise skips
		for (int k = 0; k < 12; k++)
			texts.push_back(random_text(r, k < 9 ? 8 : 40));
		for (uint32_t mode : modes) {
			use_mode(mode);
			for (bool icase : { false, true }) {
				// The library decides what is a valid pattern: what it rejects is skipped, and
				// what it accepts must compile with the DFA as well.
				compiled_regex *lib = compile(pat, icase, false);
				if (lib == nullptr)
					continue;
				compiled_regex *dfa = compile(pat, icase, true);
				ASSERT_NE(dfa, nullptr) << pat;
				compiled++;
				// Counts the patterns whose DFA runs the single-byte matcher; the comparison adds
				// 0 or 1.
				decided += dfa->dfareg != nullptr && dfa->dfareg->matcher == match_singlebyte;
				for (const std::string &text : texts) {
					int a = search_flags(lib, text, 0), b = search_flags(dfa, text, 0);
					// Without RE_NEED_START only found or not found is compared, since the DFA
					// then answers 1 where the library gives a position. The second pair of
					// searches asks for the start and must agree exactly.
					ASSERT_EQ(a >= 0, b >= 0) << "/" << shown(pat) << "/ on \"" << shown(text) << "\" mode "
								  << mode << " icase " << icase;
					a = search_flags(lib, text, RE_NEED_START);
					b = search_flags(dfa, text, RE_NEED_START);
					ASSERT_EQ(a, b) << "/" << shown(pat) << "/ on \"" << shown(text) << "\" mode " << mode
							<< " icase " << icase;
				}
				regex_free(lib);
				regex_free(dfa);
			}
		}
	}
	testing::internal::GetCapturedStderr();
	// most of them without the library's help
	EXPECT_GT(decided, compiled / 2) << decided << " of " << compiled;
}

TEST_F(RegexDfa, AnswersOneWhenNoPositionIsNeeded)
{
	use_mode(0);
	compiled_regex *rp = compile("(a|b)*abb");
	ASSERT_NE(rp->dfareg, nullptr);
	// The match begins at offset 2, but without RE_NEED_START the DFA reports just 1 for found.
	// The same search with the flag returns the real position.
	EXPECT_EQ(search_flags(rp, "xxabb", 0), 1);
	EXPECT_EQ(search_flags(rp, "abab", 0), -1);
	EXPECT_EQ(search_flags(rp, "xxabb", RE_NEED_START), 2);
	EXPECT_EQ(subpat_start(rp, 0), 2);
	EXPECT_EQ(subpat_end(rp, 0), 5);
	EXPECT_EQ(search_flags(rp, "abab", RE_NEED_START), -1);
	regex_free(rp);
}

TEST_F(RegexDfa, ByteAfterTheTextIsGivenBack)
{
	use_mode(0);
	compiled_regex *rp = compile("(a|b)*abb");
	// The DFA search borrows the byte after the range for a while, so the text has to be a
	// writable array, and the test looks at that byte afterwards.
	char text[] = "xabbQ";
	EXPECT_EQ(regex_search(rp, text, 0, 4, 0), 1);
	EXPECT_EQ(text[4], 'Q');
	// The range holds "xab"; the final b that abb needs lies just behind it and must not be used.
	EXPECT_EQ(regex_search(rp, text, 0, 3, 0), -1);
	EXPECT_EQ(text[3], 'b');
	// the borrowed byte never continues a match
	char nl[] = "ab\nc";
	compiled_regex *rn = compile("(b)\n");
	// The byte behind the range is a real newline, the very byte the pattern wants next. It counts
	// only when the range includes it, as in the next search.
	EXPECT_EQ(regex_search(rn, nl, 0, 2, 0), -1);
	EXPECT_EQ(regex_search(rn, nl, 0, 3, 0), 1);
	regex_free(rp);
	regex_free(rn);
}

namespace {

// Returns the parser's tokens with operators after their operands. They are copied before
// dfa_release, because the array belongs to the matcher; dfa_release empties the structure and
// free then gives back the structure itself.
std::vector<token> postfix(const std::string &re)
{
	localeinfo li;
	locale_info_init(&li);
	dfa_matcher *d = dfa_new();
	dfa_setup_syntax(d, &li, 0x23b24d, DFA_ANCHOR);
	dfa_parse(re.data(), re.size(), d);
	std::vector<token> v(d->tokens, d->tokens + d->token_count);
	dfa_release(d);
	free(d);
	return v;
}

} // namespace

TEST_F(RegexDfa, IntervalsBecomeCopies)
{
	EXPECT_EQ(postfix("a{3}"), postfix("a{3,3}"));
	EXPECT_EQ(postfix("a{3}"), postfix("aaa"));
	// Zero or more comes out as an optional one-or-more: a, then PLUS, then OPTIONAL.
	const std::vector<token> any = { START, 'a', PLUS, OPTIONAL, ENDMARK, CONCAT };
	EXPECT_EQ(postfix("a{,}"), any);
	// Zero copies still leave a token behind: EPSILON takes the place of the a, so the CONCAT
	// after it has its second operand.
	const std::vector<token> none = { START, 'x', EPSILON, CONCAT, ENDMARK, CONCAT };
	EXPECT_EQ(postfix("xa{0}"), none);
	// The minimum gives two plain copies, and the distance to the maximum, 4 - 2, gives two
	// optional ones.
	const std::vector<token> two_to_four = { START, 'x', 'x', CONCAT, 'x', OPTIONAL, CONCAT, 'x', OPTIONAL, CONCAT,
		ENDMARK, CONCAT };
	EXPECT_EQ(postfix("x{2,4}"), two_to_four);
}

TEST_F(RegexDfa, TooBigIsFatalOrLeftToTheLibrary)
{
	localeinfo li;
	locale_info_init(&li);
	dfa_matcher *d = dfa_new();
	dfa_setup_syntax(d, &li, 0x23b24d, DFA_ANCHOR);
	// 32767 is the largest count accepted, so one more is fatal while the next call goes through.
	EXPECT_EXIT(dfa_compile_pattern("a{32768}", 8, d, true), testing::ExitedWithCode(2),
		"fatal: regular expression too big");
	dfa_compile_pattern("a{32767}", 8, d, true);
	char text[] = "b";
	bool backref = false;
	// The non-null result is not a match, as "b" does not fit the pattern. Together with backref
	// it means that the DFA leaves the decision to the library, so callers have to look at backref
	// before they trust the pointer.
	EXPECT_NE(dfa_run(d, text, text + 1, true, nullptr, &backref), nullptr);
	EXPECT_TRUE(backref);
	dfa_release(d);
	free(d);
	use_mode(0);
	compiled_regex *rp = compile("a{0,1000}b");
	// The answer is position 0, where a match decided by the DFA would be reported as 1: this one
	// comes from the library.
	EXPECT_EQ(search_flags(rp, "ab", 0), 0);
	EXPECT_EQ(search_flags(rp, "x", 0), -1);
	regex_free(rp);
}

TEST_F(RegexDfa, SupersetRefusesFirst)
{
	use_mode(0);
	// The equivalence class keeps the DFA from confirming a match alone. The superset accepts at
	// least everything the pattern does, so it can refuse a text outright, while anything it lets
	// through still needs the library.
	compiled_regex *rp = compile("x[[=a=]]");
	ASSERT_NE(rp->dfareg, nullptr);
	EXPECT_NE(dfa_get_superset(rp->dfareg), nullptr);
	EXPECT_EQ(search_flags(rp, "ya", 0), -1);
	EXPECT_EQ(search_flags(rp, "yxa", 0), 1); // the library's position
	EXPECT_EQ(search_flags(rp, "xb", 0), -1);
	regex_free(rp);
}

TEST_F(RegexDfa, DynamicRegexpGetsNineDfas)
{
	use_mode(0);
	NODE *re = make_regnode(Node_dynregex, nullptr);
	// A placeholder that is never compiled: it gives the first pass of the loop a value to
	// release.
	re->re_exp = str("x");
	for (int i = 1; i <= 11; i++) {
		unref(re->re_exp);
		re->re_exp = str("(a|b)c" + std::to_string(i));
		compiled_regex *rp = re_update(re);
		// The first nine texts get a DFA and the tenth and eleventh do not. That is the same
		// boundary at which CacheAndCounter sees the counter fall to 0.
		EXPECT_EQ(rp->dfareg != nullptr, i <= 9) << i;
	}
}

TEST_F(RegexDfa, CaseFoldVariants)
{
	char16_t out[21];
	ASSERT_EQ(case_fold_variants('a', out), 1);
	EXPECT_EQ(out[0], u'A');
	ASSERT_EQ(case_fold_variants('A', out), 1);
	EXPECT_EQ(out[0], u'a');
	// In Latin-1 this is the micro sign. Its Unicode case partners do not fit in one byte, and
	// none is reported.
	EXPECT_EQ(case_fold_variants(0xB5, out), 0);
	EXPECT_EQ(case_fold_variants('1', out), 0);
}

namespace {

// The DFA alone, in the default syntax unless told otherwise.
bool dfa_says(const std::string &re, const std::string &text, unsigned long syntax = 0x23b24d)
{
	localeinfo li;
	locale_info_init(&li);
	dfa_matcher *d = dfa_new();
	dfa_setup_syntax(d, &li, syntax, DFA_ANCHOR);
	dfa_compile_pattern(re.data(), re.size(), d, true);
	// The run may touch the byte at the end pointer, so the text is copied into a writable buffer
	// with one spare byte that is not part of the search.
	std::string buf = text + "?";
	bool backref = false;
	bool found = dfa_run(d, buf.data(), buf.data() + text.size(), true, nullptr, &backref) != nullptr;
	// An answer left to the library would say nothing about the DFA, so the check insists that it
	// decided alone.
	EXPECT_FALSE(backref) << re;
	dfa_release(d);
	free(d);
	return found;
}

} // namespace

TEST_F(RegexDfa, LexerEdges)
{
	// an invalid interval is a plain { only where the syntax says so
	EXPECT_TRUE(dfa_says("a{2,1}", "a{2,1}"));
	// One bit is cleared from the default syntax, and the same interval that was plain text above
	// is now fatal.
	EXPECT_EXIT(dfa_says("a{2,1}", "a", 0x23b24d & ~0x200000UL), testing::ExitedWithCode(2),
		"fatal: invalid content of \\\\\\{\\\\\\}");
	EXPECT_EXIT(dfa_says("[[:foo:]]", "a"), testing::ExitedWithCode(2), "fatal: invalid character class");
	// [:alpha:] alone is a bracket of its bytes
	EXPECT_TRUE(dfa_says("^[:alpha:]$", "h"));
	EXPECT_FALSE(dfa_says("^[:alpha:]$", "b"));
	EXPECT_TRUE(dfa_says("^[a-]$", "-"));
	EXPECT_TRUE(dfa_says("^[]a]$", "]"));
	EXPECT_TRUE(dfa_says("^\\w$", "_"));
	EXPECT_FALSE(dfa_says("^\\w$", "-"));
	EXPECT_TRUE(dfa_says("^\\W$", "\n"));
	EXPECT_TRUE(dfa_says("^a{,}$", "aaa"));
	// An interval without bounds also allows zero copies, so the empty text matches.
	EXPECT_TRUE(dfa_says("^a{,}$", ""));
	// a leading * is a plain byte, except in POSIX mode
	EXPECT_TRUE(dfa_says("^*a", "*a"));
	// In the default syntax the * after an opening parenthesis is a plain byte, so "a" alone is
	// not enough. With the other syntax value on the next line no literal * is required.
	EXPECT_FALSE(dfa_says("^(*a)", "a"));
	EXPECT_TRUE(dfa_says("(*a)", "a", 0x2bb2fd));
}
