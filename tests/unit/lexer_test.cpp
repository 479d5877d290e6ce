// Token streams of the lexer for inputs the grammar tests cannot isolate.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "bignum/mpfr.h"
#include "front/keywords.h"
#include "interp/builtin.h"
#include "front/lexer.h"
#include "front/namespace.h"
#include "front/source.h"
#include "front/tokens.h"
#include "values/array.h"
#include "values/msg.h"
#include "values/node.h"
#include "values/symbol.h"

namespace {

// Feeds short programs to yylex() and compares the tokens, written out as text, with an expected
// line. start() resets the lexer and empties the source ring, add_source() queues texts or files,
// and run() pulls tokens until 0 while it keeps the flags a parser would keep. describe() renders
// a token with its value, so "x = 2" reads NAME:x ASSIGN NUM:2i NL EOS. Options, the ring and the
// lexer flags are globals, so start() must come before add_source(), and the fixtures restore
// state after each test.
const char *token_name(int t)
{
	switch (t) {
	case CALL_NAME: return "CALL";
	case NAME: return "NAME";
	case REGEXP: return "RE";
	case FILE_TEXT: return "FILE";
	case NUMBER_CONST: return "NUM";
	case STRING_CONST: return "STR";
	case TYPED_REGEXP: return "TRE";
	case COMPARISON: return "CMP";
	case OUTPUT_REDIRECT: return "OUT";
	case INPUT_PIPE: return "PIPE";
	case COMPOUND_ASSIGN: return "OPASSIGN";
	case ASSIGN: return "ASSIGN";
	case MATCH_OP: return "MATCH";
	case SUBSCRIPTS_END: return "SUBEND";
	case AND_OP: return "AND";
	case OR_OP: return "OR";
	case INCREMENT: return "INCR";
	case DECREMENT: return "DECR";
	case BUILTIN: return "BUILTIN";
	case KW_LENGTH: return "LENGTH";
	case END_OF_SOURCE: return "EOS";
	case NEWLINE: return "NL";
	case SLASH_EQUAL: return "SLASHEQ";
	default: break;
	}
	// Keywords are told by their range of token numbers, so a token added between KW_BEGIN and
	// KW_NAMESPACE prints as KW unless the switch above names it.
	if (t >= KW_BEGIN && t <= KW_NAMESPACE && t != AND_OP && t != OR_OP && t != INCREMENT
	    && t != DECREMENT && t != BUILTIN && t != KW_LENGTH && t != END_OF_SOURCE)
		return "KW";
	// Null tells describe() to print the token as the character it is, such as '+' or '{'.
	return nullptr;
}

std::string describe(int t, INSTRUCTION *v)
{
	const char *name = token_name(t);
	std::string s = name != nullptr ? name : std::string(1, static_cast<char>(t));
	if (v == nullptr)
		return s;
	switch (t) {
	case CALL_NAME: case NAME: case REGEXP: case TYPED_REGEXP: case FILE_TEXT:
		return s + ":" + v->lextok();
	case NUMBER_CONST: {
		char buf[64];
		// The flags say which field holds the value: mpg_i for MPZN, mpg_numbr for MPFN, otherwise
		// the plain double. The letters Z and F keep the three apart in the expected text, so 12
		// reads NUM:Z12 under OPT_BIGNUM and NUM:12i without it.
		if ((v->memory()->flags & MPZN) != 0) {
			// Given a null buffer, mpz_get_str allocates the digits itself, so they are copied
			// into a string and then freed.
			char *z = mpz_get_str(nullptr, 10, v->memory()->mpg_i);
			std::string r = s + ":Z" + z;
			free(z);
			return r;
		}
		if ((v->memory()->flags & MPFN) != 0) {
			snprintf(buf, sizeof buf, ":F%.17g", mpfr_get_d(v->memory()->mpg_numbr, MPFR_RNDN));
			return s + buf;
		}
		// Seventeen digits tell any two doubles apart, which is why .3 shows as
		// 0.29999999999999999. The trailing i marks NUMINT; 3000000000 comes without it.
		snprintf(buf, sizeof buf, ":%.17g%s", v->memory()->number,
			 (v->memory()->flags & NUMINT) != 0 ? "i" : "");
		return s + buf;
	}
	case STRING_CONST:
		// Built from pointer and length, so the text is not cut at a zero byte.
		return s + ":" + std::string(v->memory()->stptr, v->memory()->stlen);
	case OUTPUT_REDIRECT: case INPUT_PIPE:
		// The number separates redirections that share a token: `>' gives OUT:1, `>>' OUT:2, `|'
		// OUT:3 and `|&' OUT:6.
		return s + ":" + std::to_string(v->redir_type());
	case ']':
		// A closing bracket tells by its opcode whether another subscript follows: a[1][2] gives
		// ]a and then ]s.
		return v->opcode == Op_sub_array ? "]a" : "]s";
	default:
		return s;
	}
}

bool is_operand_end(int t)
{
	// After one of these a slash divides; after other tokens run() takes it as the start of a
	// regexp.
	return t == NAME || t == NUMBER_CONST || t == STRING_CONST || t == ')' || t == ']'
		|| t == SUBSCRIPTS_END || t == INCREMENT || t == DECREMENT || t == REGEXP;
}

// Head of the circular list of sources. It holds no program itself; the first source queued is
// ring.next.
source_entry ring;
// When set, run() calls this for each NAME before it reads on, so the lexer's position is still
// that of the name. The include tests use it to print the chain from inside a file.
void (*on_name)(const char *name);

void start(uint32_t opts)
{
	option_flags = opts;
	init_source_ring(&ring);
	srcfiles = &ring;
	reset_lexer();
	// Remarks given once per keyword must be able to appear again in the next case of a table.
	memset(keyword_warned, 0, sizeof keyword_warned);
	current_line = 0;
	current_source = nullptr;
}

// Drives the lexer the way the grammar would: "/" starts a regexp where no
// operand precedes it, print lists set in_print, END_OF_SOURCE moves on.
std::string run()
{
	// At least one source must be queued by now. run() does not call start(), so a test can add
	// several sources first.
	current_source_entry = ring.next;
	std::string out;
	int prev = 0;
	// The bound turns a lexer that never answers 0 into a failed comparison instead of an endless
	// test.
	for (int guard = 0; guard < 10000000; guard++) {
		int t = yylex();
		if (t == 0)
			break;
		if (!out.empty())
			out += ' ';
		out += describe(t, yylval);
		// The slash itself has been returned already; the flag makes the next yylex() read the
		// rest as a regexp. In "a / b" prev is NAME, so it stays a division, while in "x ~ /b/"
		// prev is MATCH_OP. For "/=x/" the lexer returns SLASH_EQUAL first and the regexp still
		// comes out as "=x".
		if ((t == '/' || t == SLASH_EQUAL) && !is_operand_end(prev))
			want_regexp = true;
		if (t == KW_PRINT || t == KW_PRINTF) {
			// Inside a print list `>' redirects, but within parentheses it compares, so the depth
			// has to start at 0: "print 1 > f" gives OUT, "print (1 > 2)" gives a plain `>'.
			in_print = true;
			in_parens = 0;
		} else if (t == OUTPUT_REDIRECT || t == NEWLINE || t == ';') {
			in_print = false;
		}
		// The flag outlives only `@' and the include after it. Without the `@', words like include
		// and load come out as plain names.
		if (t != '@' && t != KW_INCLUDE)
			after_at_sign = false;
		if (t == FILE_TEXT && prev == KW_INCLUDE) {
			bool already = false;
			int code = 0;
			// Passing &code makes a missing file come back as null instead of ending the process.
			// A null with already set means a repeated include, which is skipped without a mark in
			// the output.
			source_entry *inc = add_source(SOURCE_INCLUDE, yylval->lextok(), current_source_entry,
						       &already, &code);
			if (inc != nullptr)
				enter_include(inc);
			else if (!already)
				out += " (missing)";
		}
		if (t == NAME && on_name)
			on_name(yylval->lextok());
		// Moving on comes after the token is written out. At the end of an included file this goes
		// back to the includer, so the rest of that file follows the EOS.
		if (t == END_OF_SOURCE)
			next_source();
		// prev is updated last, because the checks above need the token before the current one.
		prev = t;
	}
	return out;
}

std::string lex(const char *text, uint32_t opts = 0)
{
	// Text given this way has no file name; messages place it at "cmd. line".
	start(opts);
	add_source(SOURCE_TEXT, text, srcfiles, nullptr, nullptr);
	return run();
}

std::string temp_file(const std::string &contents)
{
	char name[] = "/tmp/vorn_lexer_XXXXXX";
	int fd = mkstemp(name);
	// The checks are EXPECT because ASSERT returns from the function without a value and does not
	// compile where a result is due. The caller removes the file.
	EXPECT_GE(fd, 0);
	EXPECT_EQ(write(fd, contents.data(), contents.size()), static_cast<ssize_t>(contents.size()));
	close(fd);
	return name;
}

std::string lex_file(const std::string &contents, uint32_t opts = 0)
{
	std::string path = temp_file(contents);
	start(opts);
	add_source(SOURCE_FILE, path.c_str(), srcfiles, nullptr, nullptr);
	// The path is unlinked only after run(), so that the file is there for as long as the lexer
	// reads it.
	std::string out = run();
	unlink(path.c_str());
	return out;
}

// One row of the token table: tokens is the complete output of run() for text under opts, not just
// a part of it.
struct Case {
	const char *text;
	uint32_t opts;
	const char *tokens;
};

} // namespace

// Every test leaves the process-wide state as it found it.
class Lexer : public testing::Test {
protected:
	source_entry *saved_srcfiles = nullptr;
	void SetUp() override
	{
		// A null Nnull_string means that no test has run in this process yet. The tables and the
		// context are then made once and kept for later tests.
		if (Nnull_string == nullptr) {
			init_null_string();
			register_array_types();
			push_context(new_context());
			init_name_tables();
		}
		// start() points srcfiles at the ring of this file, so the old pointer is kept for
		// TearDown.
		saved_srcfiles = srcfiles;
	}
	void TearDown() override
	{
		option_flags = 0;
		current_line = 0;
		current_source = nullptr;
		current_source_entry = nullptr;
		srcfiles = saved_srcfiles;
		// A callback left here would fire for the names of the next test.
		on_name = nullptr;
		reset_lexer();
	}
};
// GoogleTest runs suites whose names end in DeathTest before the others, so these tests get a name
// of their own.
class LexerDeathTest : public Lexer {};
class Keywords : public Lexer {};

TEST_F(Lexer, TokenStreams)
{
	// Nearly every stream ends in NL EOS although the texts have no final newline, since the lexer
	// supplies one. A closing brace also brings an NL ahead of itself, so "{ x }" gives { NAME:x
	// NL } NL EOS. Options change the split: 0x1A is the number 26 by default, but 0 followed by
	// the name x1A under OPT_TRADITIONAL.
	const Case cases[] = {
		// division, regexps and "/="
		{ "x /= 2", 0, "NAME:x SLASHEQ ASSIGN NUM:2i NL EOS" },
		{ "/=x/", 0, "SLASHEQ RE:=x NL EOS" },
		{ "a / b / c", 0, "NAME:a / NAME:b / NAME:c NL EOS" },
		{ "x ~ /a\\/b/", 0, "NAME:x MATCH / RE:a\\/b NL EOS" },
		{ "/[/]x/", 0, "/ RE:[/]x NL EOS" },
		{ "/a]b/", 0, "/ RE:a]b NL EOS" },
		{ "/[]/]x/", 0, "/ RE:[]/]x NL EOS" },
		{ "/[^]/]x/", 0, "/ RE:[^]/]x NL EOS" },
		{ "/[[:alpha:]/]/", 0, "/ RE:[[:alpha:]/] NL EOS" },
		{ "@/ab+/", 0, "TRE:ab+ NL EOS" },
		{ "/a\\\nb/", 0, "/ RE:ab NL EOS" },
		// redirections by context
		{ "print 1 > \"f\"", 0, "KW NUM:1i OUT:1 STR:f NL EOS" },
		{ "print (1 > 2)", 0, "KW ( NUM:1i > NUM:2i ) NL EOS" },
		{ "print 1 >> \"f\"", 0, "KW NUM:1i OUT:2 STR:f NL EOS" },
		{ "print 1 | \"cat\"", 0, "KW NUM:1i OUT:3 STR:cat NL EOS" },
		{ "print 1 |& \"cat\"", 0, "KW NUM:1i OUT:6 STR:cat NL EOS" },
		{ "\"cmd\" | getline", 0, "STR:cmd PIPE:4 KW NL EOS" },
		{ "\"cmd\" |& getline", 0, "STR:cmd PIPE:6 KW NL EOS" },
		{ "x > y", 0, "NAME:x > NAME:y NL EOS" },
		{ "a >= b == c != d <= e < f", 0, "NAME:a CMP NAME:b CMP NAME:c CMP NAME:d CMP NAME:e < NAME:f NL EOS" },
		// subscripts
		{ "a[1][2]", 0, "NAME:a [ NUM:1i ]a [ NUM:2i ]s SUBEND NL EOS" },
		{ "a[i] = 1", 0, "NAME:a [ NAME:i ]s SUBEND ASSIGN NUM:1i NL EOS" },
		// numbers
		{ "12x", 0, "NUM:12i NL EOS" },
		{ "0x1A", 0, "NUM:26i NL EOS" },
		{ "0x1A", OPT_TRADITIONAL, "NUM:0i NAME:x1A NL EOS" },
		{ "0xg", 0, "NUM:0i NAME:xg NL EOS" },
		{ "1e+x", 0, "NUM:1i NAME:e + NAME:x NL EOS" },
		{ "1e5 1E-2 2e", 0, "NUM:100000i NUM:0.01 NUM:2i NAME:e NL EOS" },
		{ ".5 1.5.3", 0, "NUM:0.5 NUM:1.5 NUM:0.29999999999999999 NL EOS" },
		{ "011 08 0.5", 0, "NUM:9i NUM:8i NUM:0.5 NL EOS" },
		{ "011", OPT_TRADITIONAL, "NUM:11i NL EOS" },
		{ "3000000000", 0, "NUM:3000000000 NL EOS" },
		{ ". x", 0, ". NAME:x NL EOS" },
		{ "12x 0x1A 011 019 1.5 1e3 123456789012345678901234567890", OPT_BIGNUM,
		  "NUM:Z12 NUM:Z26 NUM:Z9 NUM:Z19 NUM:F1.5 NUM:F1000 NUM:Z123456789012345678901234567890 NL EOS" },
		// strings
		{ "\"abc\" \"\"", 0, "STR:abc STR: NL EOS" },
		{ "\"ab\\\ncd\"", 0, "STR:abcd NL EOS" },
		{ "\"ab\\\r\ncd\"", 0, "STR:abcd NL EOS" },
		{ "_\"hi\" $_\"x\"", 0, "STR:hi $ NAME:_ STR:x NL EOS" },
		// operators
		{ "a ** b **= c", 0, "NAME:a ^ NAME:b OPASSIGN NAME:c NL EOS" },
		{ "a ** b", OPT_POSIX, "NAME:a * * NAME:b NL EOS" },
		{ "a ^ b ^= c *= d %= e += f -= g", 0,
		  "NAME:a ^ NAME:b OPASSIGN NAME:c OPASSIGN NAME:d OPASSIGN NAME:e OPASSIGN NAME:f OPASSIGN NAME:g NL EOS" },
		{ "x++ + ++y - --z", 0, "NAME:x INCR + INCR NAME:y - DECR NAME:z NL EOS" },
		{ "a && \n\n b || # c\n c", 0, "NAME:a AND NAME:b OR NAME:c NL EOS" },
		{ "!a !~ b !=c", 0, "! NAME:a MATCH NAME:b CMP NAME:c NL EOS" },
		{ "a ? b :\n c", 0, "NAME:a ? NAME:b : NAME:c NL EOS" },
		{ "a & b", 0, "NAME:a & NAME:b NL EOS" },
		// braces, newlines, continuations, comments
		{ "{ x }", 0, "{ NAME:x NL } NL EOS" },
		{ "x = 1 + \\\n 2", 0, "NAME:x ASSIGN NUM:1i + NUM:2i NL EOS" },
		{ "BEGIN {\r\n x = 1 + \\\r\n 2\r\n}\r\n", 0,
		  "KW { NL NAME:x ASSIGN NUM:1i + NUM:2i NL NL } NL EOS" },
		{ "x # comment\ny", 0, "NAME:x NL NAME:y NL EOS" },
		{ "a\f\vb", 0, "NAME:a" },  // a form feed is accepted, then an invalid char
		// names, calls and keywords
		{ "f(x) f (x)", 0, "CALL:f ( NAME:x ) NAME:f ( NAME:x ) NL EOS" },
		{ "length(x) length substr(a, 1)", 0, "LENGTH ( NAME:x ) LENGTH BUILTIN ( NAME:a , NUM:1i ) NL EOS" },
		{ "switch gensub BEGINFILE", OPT_TRADITIONAL, "NAME:switch NAME:gensub NAME:BEGINFILE NL EOS" },
		{ "switch func", 0, "KW KW NL EOS" },
		{ "func", OPT_POSIX, "NAME:func NL EOS" },
		{ "include load namespace eval", 0, "NAME:include NAME:load NAME:namespace NAME:eval NL EOS" },
		{ "@include \"a\\\"b.awk\"", 0, "@ KW FILE:a\"b.awk (missing) NL EOS" },
		{ "@namespace \"geo\"", 0, "@ KW FILE:geo NL EOS" },
		{ "@f(1)", 0, "@ CALL:f ( NUM:1i ) NL EOS" },
		{ "awk::and(1) geo::and x::y", 0, "BUILTIN ( NUM:1i ) NAME:geo::and NAME:x::y NL EOS" },
		{ "a:b", 0, "NAME:a : NAME:b NL EOS" },
		{ "a::b", OPT_TRADITIONAL, "NAME:a : : NAME:b NL EOS" },
	};
	for (const Case &c : cases) {
		// Messages are held back and shown only with a failed row; this test does not judge them.
		testing::internal::CaptureStderr();
		std::string got = lex(c.text, c.opts);
		std::string err = testing::internal::GetCapturedStderr();
		// The invalid character brings more tokens after the name, so only the first six
		// characters, "NAME:a", are compared.
		if (strcmp(c.text, "a\f\vb") == 0)
			got = got.substr(0, 6);
		EXPECT_EQ(got, c.tokens) << "input: " << c.text << "\nstderr: " << err;
	}
}

TEST_F(Lexer, LineNumbers)
{
	start(0);
	add_source(SOURCE_TEXT, "a\n\\\nb \"x\\\ny\"\nc", srcfiles, nullptr, nullptr);
	current_source_entry = ring.next;
	std::vector<int> lines;
	for (int t; (t = yylex()) != 0 && t != END_OF_SOURCE;)
		if (t == NAME)
			lines.push_back(yylval->source_line);
	EXPECT_EQ(lines, (std::vector<int>{ 1, 3, 5 }));
}

TEST_F(Lexer, Messages)
{
	// The tokens must match in full, while message need only occur somewhere in stderr. An empty
	// message means that the word "error" may not appear at all.
	struct M {
		const char *text;
		uint32_t opts;
		const char *tokens;
		const char *message;
	} cases[] = {
		{ "x = `", 0, "NAME:x ASSIGN EOS", "invalid char '`' in expression" },
		{ "\"abc\ndef\"", 0, "EOS", "unterminated string" },
		{ "x \\ y", 0, "NAME:x EOS", "backslash not last character on line" },
		{ "/abc\n", 0, "/ RE:abc NL EOS", "unterminated regexp" },
		{ "a::b::c", 0, "NAME:a::b::c NL EOS",
		  "error: identifier `a::b::c': namespace separator can only appear once in a qualified name" },
		{ "a::1", 0, "NAME:a::1 NL EOS", "error: qualified identifier `a::1' is badly formed" },
		{ "a::b", OPT_POSIX, "NAME:a::b NL EOS",
		  "error: identifier a::b: qualified names not allowed in traditional / POSIX mode" },
		{ "if::x", 0, "KW NL EOS", "error: using reserved identifier `if' as a namespace is not allowed" },
		{ "geo::if", 0, "KW NL EOS",
		  "error: using reserved identifier `if' as second component of a qualified name is not allowed" },
		{ "awk::switch", 0, "KW NL EOS",
		  "error: using reserved identifier `switch' as second component of a qualified name is not allowed" },
		{ "break", 0, "KW NL EOS", "error: `break' is not allowed outside a loop or switch" },
		{ "while continue", 0, "KW KW NL EOS", "" },
		{ "switch continue", 0, "KW KW NL EOS", "error: `continue' is not allowed outside a loop" },
		{ "and(1) + and(2) + 0x1A + 011", OPT_LINT,
		  "BUILTIN ( NUM:1i ) + BUILTIN ( NUM:2i ) + NUM:26i + NUM:9i NL EOS",
		  "warning: `and' is a vorn extension\n"
		  "vorn: cmd. line:1: warning: numeric constant `0x1A' treated as hexadecimal\n"
		  "vorn: cmd. line:1: warning: numeric constant `011' treated as octal" },
		{ "a ** b ** c", OPT_LINT, "NAME:a ^ NAME:b ^ NAME:c NL EOS", "" },
		{ "a[1][2]", OPT_LINT, "NAME:a [ NUM:1i ]a [ NUM:2i ]s SUBEND NL EOS",
		  "warning: multidimensional arrays are a vorn extension" },
		{ "func", OPT_LINT, "KW NL EOS", "warning: POSIX does not allow `func'" },
		{ "goto x; goto", OPT_LINT, "NAME:goto NAME:x ; NAME:goto NL EOS", "warning: `goto' considered harmful!" },
		{ "/x/i", OPT_LINT, "/ RE:x NAME:i NL EOS", "warning: tawk regex modifier `/.../i' doesn't work in vorn" },
		{ "\"a\\\nb\"", OPT_LINT, "STR:ab NL EOS", "warning: backslash string continuation is not portable" },
	};
	for (const M &c : cases) {
		testing::internal::CaptureStderr();
		// Tokens and messages are both checked, because many errors do not stop the stream: a
		// stray break is reported and still gives KW, whereas an unterminated string leaves just
		// EOS.
		std::string got = lex(c.text, c.opts);
		std::string err = testing::internal::GetCapturedStderr();
		EXPECT_EQ(got, c.tokens) << "input: " << c.text;
		// An empty string is found in any text, so these rows need a test of their own.
		if (*c.message == '\0')
			EXPECT_EQ(err.find("error"), std::string::npos) << "input: " << c.text << "\n" << err;
		else
			EXPECT_NE(err.find(c.message), std::string::npos) << "input: " << c.text << "\nstderr: " << err;
	}
}

TEST_F(Lexer, LintRemarksOnce)
{
	testing::internal::CaptureStderr();
	// The tokens are ignored here; what counts is how often the remark about `and' is printed for
	// its two uses.
	lex("and(1) and(2) x ** y ** z", OPT_LINT);
	std::string err = testing::internal::GetCapturedStderr();
	auto count = [&](const std::string &what) {
		size_t n = 0;
		// The search goes on one character past each hit, so that no hit is counted twice.
		for (size_t p = err.find(what); p != std::string::npos; p = err.find(what, p + 1))
			n++;
		return n;
	};
	EXPECT_EQ(count("`and' is a vorn extension"), 1u) << err;
}

TEST_F(LexerDeathTest, ControlCharacterIsFatal)
{
	// The program holds the real byte 1. In the pattern the four backslashes become two for the
	// regex, which match the single one printed in '\001'.
	EXPECT_EXIT(lex_file("BEGIN { \001 }\n"), testing::ExitedWithCode(2),
		    "fatal: PEBKAC error: invalid character '\\\\001' in source code");
}

TEST_F(LexerDeathTest, TraditionalMultidimensionalIsFatal)
{
	// The same text draws just a warning under OPT_LINT; the traditional option makes it end the
	// process with status 2.
	EXPECT_EXIT(lex("a[1][2]", OPT_TRADITIONAL), testing::ExitedWithCode(2),
		    "fatal: multidimensional arrays are a vorn extension");
}

TEST_F(Lexer, FileWithoutFinalNewline)
{
	testing::internal::CaptureStderr();
	std::string got = lex_file("x = 1", OPT_LINT);
	std::string err = testing::internal::GetCapturedStderr();
	// The missing newline changes the messages but not the tokens: NL is supplied all the same.
	EXPECT_EQ(got, "NAME:x ASSIGN NUM:1i NL EOS");
	EXPECT_NE(err.find("source file does not end in newline"), std::string::npos) << err;

	// command-line text gets its newline silently
	testing::internal::CaptureStderr();
	got = lex("x = 1", OPT_LINT);
	err = testing::internal::GetCapturedStderr();
	EXPECT_EQ(err, "");
}

TEST_F(Lexer, SeveralSourcesAreOneStream)
{
	start(0);
	// Adding before the ring's head puts a source at the end, so the three are read in the order
	// they are added.
	add_source(SOURCE_TEXT, "a", srcfiles, nullptr, nullptr);
	add_source(SOURCE_TEXT, "", srcfiles, nullptr, nullptr);
	add_source(SOURCE_TEXT, "b\n", srcfiles, nullptr, nullptr);
	// an empty text still ends like a source without a final newline
	EXPECT_EQ(run(), "NAME:a NL EOS NL EOS NAME:b NL EOS");
}

// Where two long token streams part, with a little context.
std::string first_difference(const std::string &got, const std::string &want)
{
	// An empty result means equal streams. The test compares with "" so that a failure prints a
	// short excerpt rather than two huge strings.
	size_t i = 0;
	while (i < got.size() && i < want.size() && got[i] == want[i])
		i++;
	// Both ends must be reached: a stream that is only the beginning of the other is still a
	// difference.
	if (i == got.size() && i == want.size())
		return "";
	// i is never past the end of either string, and from is not above i, so both substr calls
	// start within range. The excerpt begins 60 characters before the difference, or at the start.
	size_t from = i > 60 ? i - 60 : 0;
	return "at " + std::to_string(i) + ": got ..." + got.substr(from, 120) + "\nwant ..." + want.substr(from, 120);
}

// Long files cross many buffer refills; tokens and line numbers must come
// out as from one piece of text, also when read one line per read.
TEST_F(Lexer, LongFileAcrossRefills)
{
	std::string text, expect;
	const int lines = 40000;
	for (int i = 1; i <= lines; i++) {
		std::string name = "v" + std::to_string(i * 7919 % 100003);
		// The strings cycle through lengths 0 to 36, so buffer ends fall at many different places
		// within a line.
		text += name + " = \"" + std::string(static_cast<size_t>(i % 37), 's') + "\" + " + std::to_string(i) + "\n";
		expect += "NAME:" + name + " ASSIGN STR:" + std::string(static_cast<size_t>(i % 37), 's')
			+ " + NUM:" + std::to_string(i) + "i NL ";
	}
	expect += "EOS";
	EXPECT_EQ(first_difference(lex_file(text), expect), "");
	// run() leaves the line counter as the lexer left it, so it shows whether a newline was lost
	// or counted twice at a refill.
	EXPECT_EQ(current_line, lines);

	// The file read above has already had its reader chosen, so the pair set here stays in force
	// for the next one. Reader and closer belong together and are replaced and restored as a pair.
	source_reader_t saved_reader = source_reader;
	source_closer_t saved_closer = source_closer;
	source_reader = read_source_line;
	source_closer = close_source_line_reader;
	// The added head has CRLF line ends and a continuation, which now reaches across two reads.
	// Its tokens go before the same expected stream, whose single EOS closes both.
	EXPECT_EQ(first_difference(lex_file("BEGIN {\r\n x = 1 + \\\r\n 2\r\n}\r\n" + text),
				   "KW { NL NAME:x ASSIGN NUM:1i + NUM:2i NL NL } NL " + expect), "");
	source_reader = saved_reader;
	source_closer = saved_closer;
}

TEST_F(Lexer, CommentsKeptForPrettyPrinter)
{
	start(OPT_PRETTY_PRINT);
	add_source(SOURCE_TEXT, "# one\n  # two\n\nx # three\n", srcfiles, nullptr, nullptr);
	current_source_entry = ring.next;
	std::vector<std::string> comments;
	// run() would drop the comment text, so the lexer is driven directly. A NEWLINE can come with
	// a null yylval, which has to be tested before its opcode is looked at.
	for (int t; (t = yylex()) != 0 && t != END_OF_SOURCE;)
		if (t == NEWLINE && yylval != nullptr && yylval->opcode == Op_comment)
			comments.push_back(std::to_string(yylval->memory()->comment_type) + ":"
					   + std::string(yylval->memory()->stptr, yylval->memory()->stlen));
	// The two comments on lines of their own are joined into one of type 2, without the blanks
	// before the second. The one behind x is of type 1 and comes by itself.
	EXPECT_EQ(comments, (std::vector<std::string>{ "2:# one\n# two\n", "1:# three\n" }));
}

TEST_F(Keywords, Table)
{
	// Each name must be strictly greater than the one before, which also rules out duplicates.
	// strcmp puts capitals before small letters, so BEGIN is entry 0.
	for (int i = 1; i < KEYWORD_COUNT; i++)
		EXPECT_LT(strcmp(keyword_table[i - 1].name, keyword_table[i].name), 0) << i;
	option_flags = 0;
	// These are positions in the sorted table, so a keyword added before one of them shifts the
	// number expected here.
	EXPECT_EQ(keyword_index("index"), 34);
	EXPECT_EQ(keyword_index("xor"), 69);
	EXPECT_EQ(keyword_index("BEGIN"), 0);
	EXPECT_EQ(keyword_index("nosuch"), -1);
	// The options count at the time of the lookup, not when the table is built: switch disappears
	// in traditional mode and func only in POSIX mode.
	option_flags = OPT_TRADITIONAL;
	EXPECT_EQ(keyword_index("switch"), -1);
	EXPECT_EQ(keyword_index("func"), 26);
	option_flags = OPT_POSIX;
	EXPECT_EQ(keyword_index("func"), -1);
	option_flags = 0;

	EXPECT_EQ(builtin_by_name("awk::substr"), do_substr);
	EXPECT_EQ(builtin_by_name("gensub"), static_cast<builtin_func_t>(do_sub));
	// getline and print are in the keyword table but have no function to be called by name, so the
	// answer is null.
	EXPECT_EQ(builtin_by_name("getline"), nullptr);
	EXPECT_EQ(builtin_by_name("print"), nullptr);
	// Under OPT_BIGNUM a numeric function such as sin has its own version, while substr keeps the
	// same one.
	option_flags = OPT_BIGNUM;
	EXPECT_EQ(builtin_by_name("awk::substr"), do_substr);
	EXPECT_EQ(builtin_by_name("awk::sin"), do_mp_sin);
	option_flags = 0;
	// The second argument asks for the awk:: prefix. strtonum gets it, but int does not even when
	// asked, and do_mp_int still goes by the plain name.
	EXPECT_STREQ(builtin_name(do_strtonum, true), "awk::strtonum");
	EXPECT_STREQ(builtin_name(do_strtonum, false), "strtonum");
	EXPECT_STREQ(builtin_name(do_mp_int, true), "int");
	// Bit n stands for a call with n arguments, so three to five are accepted here: 8 + 16 + 32 =
	// 56.
	uint32_t dc = keyword_table[keyword_index("dcngettext")].flags & A_ARGS_MASK;
	EXPECT_EQ(dc, (1u << 3) | (1u << 4) | (1u << 5));
}

// Program files in a scratch directory, named as the user would name them.
class Sources : public Lexer {
protected:
	// mkdtemp fills in the X's in place. GoogleTest makes a new fixture object for each test, so
	// every test starts from the template again.
	char dir[64] = "/tmp/vorn_src_XXXXXX";
	char old[4096];

	void SetUp() override
	{
		Lexer::SetUp();
		ASSERT_NE(mkdtemp(dir), nullptr);
		ASSERT_NE(getcwd(old, sizeof old), nullptr);
		// The tests run inside the directory so that files have short names and messages can be
		// compared exactly, as with "main.awk:1:".
		ASSERT_EQ(chdir(dir), 0);
	}
	void TearDown() override
	{
		Lexer::TearDown();
		// The old directory comes back before the scratch one is removed, so the process does not
		// sit in a deleted directory.
		ASSERT_EQ(chdir(old), 0);
		std::string cmd = std::string("rm -rf ") + dir;
		ASSERT_EQ(system(cmd.c_str()), 0);
	}
	static void file(const char *name, const char *text)
	{
		// Names are relative, so this may be called only after SetUp has changed directory.
		FILE *fp = fopen(name, "w");
		ASSERT_NE(fp, nullptr);
		fputs(text, fp);
		fclose(fp);
	}
};

TEST_F(Sources, IncludeIsReadInPlace)
{
	file("main.awk", "@include \"inc.awk\"\nx\n");
	file("inc.awk", "y\n");
	start(0);
	add_source(SOURCE_FILE, "main.awk", srcfiles, nullptr, nullptr);
	// The lambda captures nothing and so converts to the plain function pointer. It prints for y
	// alone, since by the time x is read the include is over.
	on_name = [](const char *name) {
		if (strcmp(name, "y") == 0)
			print_include_chain();
	};
	testing::internal::CaptureStderr();
	// The NL after the first EOS is the one that ends the @include line: the rest of main.awk is
	// read once inc.awk is done.
	EXPECT_EQ(run(), "@ KW FILE:inc.awk NAME:y NL EOS NL NAME:x NL EOS");
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "vorn: In file included from main.awk:1:\n");
}

TEST_F(Sources, NestedIncludeChain)
{
	file("main.awk", "\n@include \"a.awk\"\n");
	file("a.awk", "@include \"b.awk\"\n");
	file("b.awk", "z\n");
	start(0);
	add_source(SOURCE_FILE, "main.awk", srcfiles, nullptr, nullptr);
	on_name = [](const char *) { print_include_chain(); };
	testing::internal::CaptureStderr();
	EXPECT_EQ(run(), "NL @ KW FILE:a.awk @ KW FILE:b.awk NAME:z NL EOS NL EOS NL EOS");
	EXPECT_EQ(testing::internal::GetCapturedStderr(),
		  "vorn: In file included from a.awk:1,\n"
		  "vorn:                  from main.awk:2:\n");
}

TEST_F(Sources, IncludeFromCommandLineText)
{
	file("inc.awk", "y\n");
	start(0);
	add_source(SOURCE_TEXT, "@include \"inc.awk\"\nx", srcfiles, nullptr, nullptr);
	// The main program has no file name, so current_source must be null again at x, after the
	// included file had set its own.
	on_name = [](const char *name) {
		if (strcmp(name, "y") == 0)
			print_include_chain();
		else
			EXPECT_EQ(current_source, nullptr);
	};
	testing::internal::CaptureStderr();
	EXPECT_EQ(run(), "@ KW FILE:inc.awk NAME:y NL EOS NL NAME:x NL EOS");
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "vorn: In file included from cmd. line:1:\n");
}

TEST_F(Sources, SelfIncludeIsSkipped)
{
	file("self.awk", "@include \"self.awk\"\nBEGIN\n");
	start(OPT_LINT);
	// Queued as an include, the file may name itself again: that is skipped with a warning. Queued
	// as a program file the same directive is fatal, as IncludeAndProgramFileConflict shows.
	add_source(SOURCE_INCLUDE, "self.awk", srcfiles, nullptr, nullptr);
	add_source(SOURCE_TEXT, "END", srcfiles, nullptr, nullptr);
	testing::internal::CaptureStderr();
	EXPECT_EQ(run(), "@ KW FILE:self.awk NL KW NL EOS KW NL EOS");
	EXPECT_EQ(testing::internal::GetCapturedStderr(),
		  "vorn: self.awk:1: warning: `include' is a vorn extension\n"
		  "vorn: self.awk:1: warning: already included source file `self.awk'\n");
}

TEST_F(Sources, ProgramFileTwiceIsReadTwice)
{
	file("a.awk", "a\n");
	start(0);
	// Only repeated includes are skipped. A program file named twice gets two entries in the ring
	// and is read twice.
	add_source(SOURCE_FILE, "a.awk", srcfiles, nullptr, nullptr);
	add_source(SOURCE_FILE, "a.awk", srcfiles, nullptr, nullptr);
	EXPECT_EQ(run(), "NAME:a NL EOS NAME:a NL EOS");
}

TEST_F(Sources, MissingFile)
{
	start(0);
	int code = 0;
	// With a code pointer the failure is returned as null and an errno value; without one the same
	// call ends the process with status 2.
	EXPECT_EQ(add_source(SOURCE_FILE, "nosuch", srcfiles, nullptr, &code), nullptr);
	EXPECT_EQ(code, ENOENT);
	EXPECT_EXIT(add_source(SOURCE_FILE, "nosuch", srcfiles, nullptr, nullptr), testing::ExitedWithCode(2),
		    "^vorn: fatal: can't open source file `nosuch' for reading \\(No such file or directory\\)");
}

TEST_F(Sources, IncludeAndProgramFileConflict)
{
	file("a.awk", "BEGIN { }\n");
	file("self.awk", "@include \"self.awk\"\n");
	// Each block runs in a child process, so the sources it queues and its exit do not reach this
	// one.
	EXPECT_EXIT({
		start(0);
		add_source(SOURCE_FILE, "a.awk", srcfiles, nullptr, nullptr);
		add_source(SOURCE_INCLUDE, "a.awk", srcfiles, nullptr, nullptr);
	}, testing::ExitedWithCode(2), "^vorn: fatal: can't include `a.awk' and use it as a program file\n$");
	// The conflict is found in either order, whichever kind is queued first.
	EXPECT_EXIT({
		start(0);
		add_source(SOURCE_INCLUDE, "a.awk", srcfiles, nullptr, nullptr);
		add_source(SOURCE_FILE, "a.awk", srcfiles, nullptr, nullptr);
	}, testing::ExitedWithCode(2), "can't include `a.awk' and use it as a program file");
	// Here the conflict appears only while reading, when the program file includes itself.
	EXPECT_EXIT({
		start(0);
		add_source(SOURCE_FILE, "self.awk", srcfiles, nullptr, nullptr);
		run();
	}, testing::ExitedWithCode(2), "can't include `self.awk' and use it as a program file");
}

TEST_F(Sources, EmptyInputsUnderLint)
{
	file("empty.awk", "");
	start(OPT_LINT);
	add_source(SOURCE_TEXT, "", srcfiles, nullptr, nullptr);
	add_source(SOURCE_TEXT, "", srcfiles, nullptr, nullptr);
	add_source(SOURCE_FILE, "empty.awk", srcfiles, nullptr, nullptr);
	testing::internal::CaptureStderr();
	run();
	std::string err = testing::internal::GetCapturedStderr();
	// The first and the last place found are the same, so two empty texts do not bring the remark
	// twice.
	EXPECT_EQ(err.find("empty program text on command line"), err.rfind("empty program text on command line"));
	EXPECT_NE(err.find("vorn: warning: source file `empty.awk' is empty\n"), std::string::npos) << err;
}

TEST_F(Lexer, LinesLongerThanTheBuffer)
{
	// The same long run of letters appears as string, name and regexp, so each kind of token has
	// to be put together from several reads.
	std::string big(100000, 'q');
	std::string text = "x = \"" + big + "\" " + big + " /" + big + "/\ny\n";
	std::vector<std::string> want = { "NAME:x", "ASSIGN", "STR:" + big, "NAME:" + big, "/", "RE:" + big, "NL",
					  "NAME:y", "NL" };
	std::string path = temp_file(text);
	source_reader_t saved_reader = source_reader;
	source_closer_t saved_closer = source_closer;
	// The first pass uses the reader the lexer picks, the second the one that returns a line per
	// read. Both must give the same tokens.
	for (int line_reader = 0; line_reader < 2; line_reader++) {
		start(0);
		add_source(SOURCE_FILE, path.c_str(), srcfiles, nullptr, nullptr);
		current_source_entry = ring.next;
		get_src_buf();  // the reader is chosen on the first call
		if (line_reader) {
			// This must follow get_src_buf(), or its choice would replace the pair set here.
			source_reader = read_source_line;
			source_closer = close_source_line_reader;
		}
		std::vector<std::string> got;
		for (int t; (t = yylex()) != 0 && t != END_OF_SOURCE;) {
			got.push_back(describe(t, yylval));
			if (t == '/')
				want_regexp = true;
		}
		// The source is finished while the closer that matches its reader is still in place; the
		// saved pair comes back after the loop.
		next_source();
		EXPECT_EQ(got, want) << "line reader " << line_reader;
	}
	source_reader = saved_reader;
	source_closer = saved_closer;
	unlink(path.c_str());
}

TEST_F(Keywords, InstallBuiltinNames)
{
	option_flags = OPT_TRADITIONAL;
	// The names installed depend on option_flags at this moment, so gensub is left out. length is
	// there although it has a token of its own, while print is a statement and gets no entry.
	install_builtin_names();
	NODE *n = lookup_name("substr");
	ASSERT_NE(n, nullptr);
	EXPECT_EQ(n->type, Node_builtin_func);
	EXPECT_NE(lookup_name("length"), nullptr);
	EXPECT_EQ(lookup_name("gensub"), nullptr);
	EXPECT_EQ(lookup_name("print"), nullptr);
}

class Namespaces : public Lexer {
protected:
	static INSTRUCTION *directive(const char *name)
	{
		// Builds by hand the kind of token change_namespace() takes, with the name in lextok() as
		// a copy and not the literal itself.
		INSTRUCTION *ip = bcalloc(Op_token, 1, 3);
		ip->lextok() = estrdup(name, strlen(name));
		return ip;
	}
	void TearDown() override
	{
		// The default comes back first, since later tests expect unqualified names and compare
		// current_namespace with the default pointer.
		set_active_namespace(default_namespace_name);
		Lexer::TearDown();
	}
};

TEST_F(Namespaces, QualifyNames)
{
	start(0);
	change_namespace(directive("geo"), nullptr);
	EXPECT_STREQ(current_namespace, "geo");
	EXPECT_TRUE(namespace_used);
	ASSERT_NE(pending_namespaces, nullptr);
	EXPECT_STREQ(pending_namespaces->ns_name(), "geo");
	// The length leaves out the terminating zero. Ordinary names get the prefix; NR, names all in
	// capitals such as MAXLEN, and names already qualified stay as they are.
	EXPECT_STREQ(qualify_name("area", 4), "geo::area");
	EXPECT_STREQ(qualify_name("NR", 2), "NR");
	EXPECT_STREQ(qualify_name("MAXLEN", 6), "MAXLEN");
	EXPECT_STREQ(qualify_name("awk::NR", 7), "awk::NR");
	EXPECT_STREQ(qualify_name("geo::x", 6), "geo::x");

	// the same namespace again changes nothing but is recorded
	INSTRUCTION *first = pending_namespaces;
	change_namespace(directive("geo"), nullptr);
	EXPECT_NE(pending_namespaces, first);
	change_namespace(directive("awk"), nullptr);
	// Both sides are pointers, so going back to awk has to restore default_namespace_name itself
	// and not an equal copy.
	EXPECT_EQ(current_namespace, default_namespace_name);
	EXPECT_STREQ(qualify_name("area", 4), "area");
}

TEST_F(Namespaces, LexerQualifiesInNamespace)
{
	start(0);
	add_source(SOURCE_TEXT, "@namespace \"geo\"\nx and(1) awk::and(1) NR", srcfiles, nullptr, nullptr);
	current_source_entry = ring.next;
	std::string out;
	for (int t, prev = 0; (t = yylex()) != 0 && t != END_OF_SOURCE; prev = t) {
		// run() does not act on @namespace, so the loop does. The change has to come before the
		// next yylex(), because the lexer qualifies names as it reads them: x then becomes geo::x,
		// and and(1) a call of geo::and.
		if (t == FILE_TEXT && prev == KW_NAMESPACE) {
			change_namespace(yylval, nullptr);
			want_source = false;
		}
		out += describe(t, yylval) + " ";
	}
	EXPECT_EQ(out, "@ KW FILE:geo NL NAME:geo::x CALL:geo::and ( NUM:1i ) BUILTIN ( NUM:1i ) NAME:NR NL ");
}

TEST_F(Namespaces, DirectiveErrors)
{
	struct { const char *name; uint32_t opts; const char *message; } cases[] = {
		{ "geo", OPT_POSIX, "vorn: error: @namespace is a vorn extension\n" },
		{ "geo", OPT_TRADITIONAL, "vorn: error: @namespace is a vorn extension\n" },
		{ "1geo", 0, "vorn: error: namespace name `1geo' must meet identifier naming rules\n" },
		{ "a::b", 0, "vorn: error: namespace name `a::b' must meet identifier naming rules\n" },
		{ "if", 0, "vorn: error: using reserved identifier `if' as a namespace is not allowed\n" },
	};
	for (const auto &c : cases) {
		start(c.opts);
		current_line = 0;
		testing::internal::CaptureStderr();
		INSTRUCTION *ip = directive(c.name);
		ip->source_line = 0;
		change_namespace(ip, nullptr);
		EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.name;
		// A refused directive leaves the namespace as it was.
		EXPECT_EQ(current_namespace, default_namespace_name);
		// The count is 1 in each pass, not 1, 2, 3, so it has to begin at zero again for every
		// case.
		EXPECT_EQ(error_count, 1);
	}
}
