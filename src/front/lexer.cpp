// lexer.cpp: the character stream of all sources, tokens for the parser.
#include "front/lexer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "front/codegen.h"
#include "front/keywords.h"
#include "front/namespace.h"
#include "front/source.h"
#include "front/tokens.h"
#include "bignum/mpfr.h"
#include "interp/builtin.h"
#include "values/node.h"
#include "values/symbol.h"
#include "values/msg.h"

// Turns the characters of the program sources into grammar tokens. yylex calls lex_token, which
// pulls characters through next_source_char, gives lookahead back with unread_char and gathers
// longer tokens in one growing buffer at tokstart. Names, numbers, strings and regexps have their
// own readers, which leave a value in yylval and return the token code. Globals such as
// last_token, want_regexp, in_print and in_parens let earlier context decide how a character is
// read, so they must be right before the next token is asked for. reset_lexer puts them in their
// starting state for a parse.
char *tokstart, *tok, *tokend;
char *lexptr, *lexend, *lexptr_begin, *lexeme, *thisline;

bool end_of_source;
bool newline_remarked;
int last_token;
int error_count;

int brace_depth;
int rule_first_line;
int rule_last_line;
bool brace_newline_given;
int break_allowed;
int continue_allowed;

bool want_regexp;
bool want_source;
bool in_print;
int in_parens;
bool in_function;
int conditional_depth;
bool after_at_sign;
int param_name_mode = 2;
int parsing_rule;

#define L LC_LETTER
#define LX (LC_LETTER | LC_XDIGIT)
#define D (LC_DIGIT | LC_XDIGIT)
#define S LC_SPACE
// Bytes 128 to 255 have no initializer and are therefore 0, so a non-ASCII byte is never a letter,
// digit or space here, and cannot start or continue a name.
const unsigned char lex_class[256] = {
	0, 0, 0, 0, 0, 0, 0, 0, 0, S, S, S, S, S, 0, 0,             // TAB..CR
	0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
	S, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,             // ' '
	D, D, D, D, D, D, D, D, D, D, 0, 0, 0, 0, 0, 0,             // 0-9
	0, LX, LX, LX, LX, LX, LX, L, L, L, L, L, L, L, L, L,       // @ A-O
	L, L, L, L, L, L, L, L, L, L, L, 0, 0, 0, 0, LC_UNDER,      // P-Z _
	0, LX, LX, LX, LX, LX, LX, L, L, L, L, L, L, L, L, L,       // ` a-o
	L, L, L, L, L, L, L, L, L, L, L, 0, 0, 0, 0, 0,             // p-z
};
#undef L
#undef LX
#undef D
#undef S

// ---------------------------------------------------------------- characters

void reject_control_char(int c)
{
	// BEL through CR (0x07 to 0x0D) pass, as do the negative end markers, so callers may hand over
	// any result of a read.
	if ((c >= 0x00 && c <= 0x06) || (c >= 0x0E && c <= 0x1F) || c == 0x7F)
		fatal("PEBKAC error: invalid character '\\%03o' in source code", c);
}

// Refills through get_src_buf when the buffer is used up. END_SRC means the current source is
// finished, END_ALL that no source is left. Both are negative, so `c < 0` tests for either one.
int next_source_char(bool check)
{
	if (lexptr == nullptr || lexptr >= lexend) {
		if (end_of_source)
			return END_SRC;
		if (get_src_buf() == nullptr)
			return END_ALL;
		if (end_of_source || lexptr == nullptr || lexptr >= lexend)
			return END_SRC;
	}
	int c = static_cast<unsigned char>(*lexptr++);
	// A NUL is refused even with check off. Regexp, string and comment text is read unchecked, so
	// other control characters may occur there.
	if (check || c == 0)
		reject_control_char(c);
	return c;
}

// Only a character actually read goes back; the end markers were never
// taken from the buffer.
void unread_char(int c)
{
	if (c < 0 || lexptr == nullptr || lexptr <= lexptr_begin)
		return;
	lexptr--;
}

// Makes the buffer on first use with 60 bytes and doubles it afterwards: 60, 120, 240. The block
// may move, so pointers into it do not survive a tokadd; keep offsets instead, as read_regexp does
// with bracket.
void tokexpand()
{
	size_t used = static_cast<size_t>(tok - tokstart);
	size_t size = static_cast<size_t>(tokend - tokstart);
	if (tokstart == nullptr) {
		size = 60;
		tokstart = static_cast<char *>(emalloc(size, "tokexpand", "tokstart"));
	} else {
		size *= 2;
		tokstart = static_cast<char *>(erealloc(tokstart, size, "tokexpand", "tokstart"));
	}
	tok = tokstart + used;
	tokend = tokstart + size;
}

static inline void tokadd(int c)
{
	if (tok == tokend)
		tokexpand();
	*tok++ = static_cast<char>(c);
}

static inline size_t toklen() { return static_cast<size_t>(tok - tokstart); }

// The token buffer is kept from one parse to the next and merely rewound. It has to exist before
// any reader runs, because they start with tok = tokstart.
void reset_lexer()
{
	if (tokstart == nullptr)
		tokexpand();
	tok = tokstart;
	lexptr = lexend = lexptr_begin = lexeme = thisline = nullptr;
	end_of_source = false;
	newline_remarked = false;
	last_token = 0;
	error_count = 0;
	brace_depth = 0;
	brace_newline_given = false;
	break_allowed = continue_allowed = 0;
	want_regexp = want_source = false;
	in_print = false;
	in_parens = 0;
	in_function = false;
	conditional_depth = 0;
	after_at_sign = false;
	param_name_mode = 2;
	parsing_rule = RULE_NONE;
}

int end_of_source_newline()
{
	if (last_token == NEWLINE) {
		newline_remarked = false;
		current_line--;
		return END_OF_SOURCE;
	}
	if (do_lint() && !newline_remarked) {
		lintwarn("source file does not end in newline");
		newline_remarked = true;
	}
	current_line++;
	return NEWLINE;
}

// ---------------------------------------------------------------- comments

static bool keeping_comments() { return do_pretty_print() && !do_profile(); }

// Layout between tokens; a form feed (page break in a listing) is harmless.
static inline bool is_token_gap(int c)
{
	return c == ' ' || c == '\t' || c == '\r' || c == '\f';
}

// Called with the "#" already read. An EOL_COMMENT stops at its newline; any other kind goes on
// over following lines that start with "#", dropping their indentation, so "#a", newline, "  #b"
// is kept as two flush lines. The result is stored in *comment_out, or merged into what is there,
// so that pointer must be initialized.
int collect_comment(int kind, INSTRUCTION **comment_out)
{
	int first_line = current_line;
	tok = tokstart;
	tokadd('#');
	int c;
	for (;;) {
		c = next_source_char(false);
		if (c < 0)
			break;
		if (c == '\r')
			continue;
		tokadd(c);
		if (c != '\n')
			continue;
		if (kind == EOL_COMMENT)
			break;
		current_line++;
		do
			c = next_source_char(false);
		while (c == ' ' || c == '\t' || c == '\r');
		if (c == '#') {
			tokadd(c);
			continue;
		}
		unread_char(c);
		// Callers count the newline that closed the comment, so the count made above is undone
		// here.
		current_line--;
		break;
	}
	// runs of trailing newlines become one
	while (toklen() > 1 && tok[-1] == '\n' && tok[-2] == '\n')
		tok--;
	NODE *text = make_string(tokstart, toklen());
	text->comment_type = kind;
	INSTRUCTION *ip = bcalloc(Op_comment, 1, first_line);
	ip->memory() = text;
	ip->comment_kind() = kind;
	if (*comment_out != nullptr)
		merge_comments(*comment_out, ip);
	else
		*comment_out = ip;
	return c;
}

// Lets an expression continue on a later line after tokens such as "&&" or "||". Blank lines are
// counted and dropped, comments are collected when they are to be kept, and the first other
// character is pushed back.
void skip_newlines(INSTRUCTION **comment_out)
{
	int c;
	for (;;) {
		c = next_source_char(true);
		if (is_token_gap(c))
			continue;
		if (c == '\n') {
			current_line++;
			continue;
		}
		if (c == '#') {
			if (keeping_comments()) {
				c = collect_comment(EOL_COMMENT, comment_out);
			} else {
				do
					c = next_source_char(false);
				while (c >= 0 && c != '\n');
			}
			if (c == '\n')
				current_line++;
			else if (c < 0)
				return;
			continue;
		}
		break;
	}
	unread_char(c);
}

static void release_comment(INSTRUCTION *c)
{
	unref(c->memory());
	bcfree(c);
}

// Joins up to four texts, in the order c1, its attached comment, c2, its attached comment. The
// result lives in c1; the other instructions are released, so callers must not use c2 afterwards.
// c2 may be null, c1 may not.
void merge_comments(INSTRUCTION *c1, INSTRUCTION *c2)
{
	INSTRUCTION *parts[4] = { c1, c1->comment, c2, c2 != nullptr ? c2->comment : nullptr };
	size_t total = 0;
	for (INSTRUCTION *p : parts)
		if (p != nullptr)
			total += p->memory()->stlen + 1;
	char *buf = static_cast<char *>(emalloc(total + 1, "merge_comments", "buffer"));
	size_t len = 0;
	for (INSTRUCTION *p : parts) {
		if (p == nullptr)
			continue;
		if (len > 0)
			buf[len++] = '\n';
		memcpy(buf + len, p->memory()->stptr, p->memory()->stlen);
		len += p->memory()->stlen;
	}
	NODE *text = make_string(buf, len);
	free(buf);
	text->comment_type = BLOCK_COMMENT;
	unref(c1->memory());
	c1->memory() = text;
	c1->comment_kind() = BLOCK_COMMENT;
	for (int i = 1; i < 4; i++)
		if (parts[i] != nullptr)
			release_comment(parts[i]);
	c1->comment = nullptr;
}

// ---------------------------------------------------------------- helpers

static INSTRUCTION *make_instruction(OPCODE op, int records = 1)
{
	return bcalloc(op, records, current_line);
}

static INSTRUCTION *make_token(const char *text, size_t len, int records = 1)
{
	INSTRUCTION *ip = make_instruction(Op_token, records);
	// The text is copied because the token buffer is overwritten by the next token.
	ip->lextok() = estrdup(text, len);
	return ip;
}

static INSTRUCTION *make_redirect(int kind)
{
	INSTRUCTION *ip = make_instruction(Op_symbol);
	ip->redir_type() = kind;
	return ip;
}

// A token with an operator instruction as its value.
static inline int op_token(int token, OPCODE op)
{
	yylval = make_instruction(op);
	return token;
}

// One-character lookahead: a match is consumed, anything else is put back. Operator cases rely on
// this to test for longer operators before settling for a shorter one.
static inline bool peek_is(int want)
{
	int c = next_source_char(true);
	if (c == want)
		return true;
	unread_char(c);
	return false;
}

// A "\\" has been read: true (the newline consumed) when a newline, or
// "\r\n", follows.
static bool continuation_follows(bool check)
{
	// The newline is consumed but not counted, so each caller raises current_line itself. When
	// "\r" is not followed by a newline, both characters go back, the later one first.
	int c = next_source_char(check);
	if (c == '\n')
		return true;
	if (c == '\r') {
		int c2 = next_source_char(check);
		if (c2 == '\n')
			return true;
		unread_char(c2);
	}
	unread_char(c);
	return false;
}

// ---------------------------------------------------------------- regexps

static int read_regexp(bool typed)
{
	want_regexp = false;
	tok = tokstart;
	int depth = 0;
	size_t bracket = 0;  // offset of the outermost "["
	bool ended = false;
	for (;;) {
		int c = next_source_char(false);
		if (c < 0) {
			yyerror("unterminated regexp at end of file");
			break;
		}
		if (c == '\n') {
			unread_char(c);
			yyerror("unterminated regexp");
			break;
		}
		if (c == '[') {
			int n = next_source_char(false);
			unread_char(n);
			// depth counts open brackets so that a "/" inside them does not end the regexp. A
			// nested "[" counts only when it opens a class: "[[:alpha:]]" goes 1, 2, 1, 0, while
			// the second "[" of "[[a]" adds nothing.
			if (n == ':' || depth == 0) {
				if (depth == 0)
					bracket = toklen();
				depth++;
			}
		} else if (c == ']') {
			if (depth > 0) {
				size_t here = toklen();
				// A "]" straight after "[" or "[^" is a member of the list, not its end. For
				// "[]a]" at offset 0 the first "]" is at 1 and is kept, and the one at 3 closes.
				bool first = here == bracket + 1
					|| (here == bracket + 2 && tokstart[bracket + 1] == '^');
				if (!first)
					depth--;
			}
		} else if (c == '/') {
			if (depth == 0) {
				ended = true;
				break;
			}
		} else if (c == '\\') {
			int n = next_source_char(false);
			if (n < 0) {
				yyerror("unterminated regexp ends with `\\' at end of file");
				break;
			}
			unread_char(n);
			if (continuation_follows(false)) {
				current_line++;
				continue;
			}
			// The escaped character is stored with its backslash and skips the tests above, so
			// "\/" does not end the regexp and "\[" opens no list.
			n = next_source_char(false);
			tokadd('\\');
			tokadd(n);
			continue;
		}
		tokadd(c);
	}
	yylval = make_token(tokstart, toklen());
	if (ended && do_lint()) {
		int n = next_source_char(false);
		unread_char(n);
		if (n == 'i' || n == 's') {
			if (current_source != nullptr)
				lintwarn("%s: %d: tawk regex modifier `/.../%c' doesn't work in vorn",
					 current_source, current_line, n);
			else
				lintwarn("tawk regex modifier `/.../%c' doesn't work in vorn", n);
		}
	}
	return typed ? TYPED_REGEXP : REGEXP;
}

// ---------------------------------------------------------------- strings

static int read_string(bool translatable)
{
	tok = tokstart;
	bool escapes = false;
	for (;;) {
		int c = next_source_char(false);
		if (c == '"')
			break;
		if (c == '\n' || c < 0) {
			unread_char(c);
			yyerror("unterminated string");
			return END_OF_SOURCE;
		}
		// A backslash before a newline joins the lines and leaves nothing in the text. Other
		// escapes are stored undecoded, backslash included, for make_str_node to interpret.
		if (c == '\\') {
			if (continuation_follows(false)) {
				if (do_posix())
					fatal("POSIX does not allow physical newlines in string values");
				if (do_lint())
					lintwarn("backslash string continuation is not portable");
				current_line++;
				continue;
			}
			c = next_source_char(false);
			if (c == '\n' || c < 0) {
				unread_char(c);
				yyerror("unterminated string");
				return END_OF_SOURCE;
			}
			escapes = true;
			// File text after a directive is not escape-decoded later, so the backslash of an
			// escaped quote must be dropped here.
			if (!want_source || c != '"')
				tokadd('\\');
		}
		tokadd(c);
	}
	// want_source is set by the directive keywords and holds for one string, which comes back as
	// FILE_TEXT instead of a string constant.
	if (want_source) {
		want_source = false;
		yylval = make_token(tokstart, toklen());
		return FILE_TEXT;
	}
	NODE *n = make_str_node(tokstart, toklen(), escapes ? SCAN_ESCAPES : 0);
	if (translatable) {
		n->flags |= INTLSTR;
		if (do_gen_pot())
			write_pot_entry(n->stptr, n->stlen);
	}
	yylval = make_instruction(Op_push_i);
	yylval->memory() = n;
	return STRING_CONST;
}

// ---------------------------------------------------------------- numbers

// -M: an integer constant becomes a GMP integer in its base, anything else
// an MPFR float of the working precision. The token buffer holds the text.
static NODE *big_number_constant(int base, bool is_float)
{
	if (is_float) {
		NODE *n = mpg_new_node(MPFN);
		mpfr_strtofr(n->mpg_numbr, tokstart, nullptr, 10, static_cast<mpfr_rnd_t>(mp_round_mode));
		return n;
	}
	// the digits of the base only: "12x" is 12, "0x1A" is read after its
	// prefix, and "019" is decimal after all
	const char *digits = base == 16 ? tokstart + 2 : tokstart;
	size_t k = 0;
	if (base == 16) {
		while (is_ascii_xdigit(static_cast<unsigned char>(digits[k])))
			k++;
	} else {
		while (is_ascii_digit(digits[k])) {
			if (digits[k] >= '8')
				base = 10;
			k++;
		}
	}
	std::string text(digits, k);
	NODE *n = mpg_new_node(MPZN);
	if (!text.empty())
		mpz_set_str(n->mpg_i, text.c_str(), base);
	return n;
}

static int read_number(int c)
{
	// c is the first character, already read: a digit or a "." known to have a digit after it. The
	// loop stops at the first character that cannot extend the number, so "1.2.3" is read as "1.2"
	// and then ".3".
	tok = tokstart;
	bool seen_e = false, seen_point = false, inhex = false;
	for (;; c = next_source_char(true)) {
		if (c >= '0' && c <= '9') {
			tokadd(c);
			continue;
		}
		if (c == '.') {
			if (seen_point || seen_e)
				break;
			seen_point = true;
			tokadd(c);
			continue;
		}
		if (c == 'x' || c == 'X') {
			if (do_traditional())
				break;
			if (toklen() == 1) {
				int n = next_source_char(true);
				unread_char(n);
				// "0x" counts as a prefix only when a hex digit follows. "0xg" is the number 0
				// followed by the name "xg".
				if (!is_ascii_xdigit(n))
					break;
				inhex = true;
			}
			tokadd(c);
			continue;
		}
		// This test has to come before the exponent test: in "0x1e5" the "e" is a digit.
		if (inhex && is_ascii_xdigit(c)) {
			tokadd(c);
			continue;
		}
		// An exponent needs at least one digit, perhaps after a sign, so up to two more characters
		// are read before the "e" is accepted. In "2em" the number is 2 and "em" starts the next
		// token.
		if ((c == 'e' || c == 'E') && !seen_e) {
			int n = next_source_char(true);
			if (is_ascii_digit(n)) {
				seen_e = true;
				tokadd(c);
				tokadd(n);
				continue;
			}
			if (n == '+' || n == '-') {
				int n2 = next_source_char(true);
				if (is_ascii_digit(n2)) {
					seen_e = true;
					tokadd(c);
					tokadd(n);
					tokadd(n2);
					continue;
				}
				unread_char(n2);
			}
			// "1e+x": the sign and the "e" go back too
			unread_char(n);
			break;
		}
		break;
	}
	unread_char(c);

	size_t len = toklen();
	// strtod and the MPFR reader need a terminated string. len was taken first, so the terminator
	// is not part of it.
	tokadd('\0');
	int base = do_traditional() ? 10 : number_base(tokstart, len, false);
	if (do_lint()) {
		if (base == 8)
			lintwarn("numeric constant `%.*s' treated as octal", static_cast<int>(len), tokstart);
		else if (base == 16)
			lintwarn("numeric constant `%.*s' treated as hexadecimal", static_cast<int>(len), tokstart);
	}
	NODE *n;
	if (do_mpfr()) {
		n = big_number_constant(base, seen_point || seen_e);
	} else {
		double d = base == 10 ? strtod(tokstart, nullptr) : parse_nondecimal(tokstart, len, nullptr);
		n = number_ops.make_number(d);
		// The range test comes before the conversion to int32, so large values never reach it. 3
		// and 3.0 get NUMINT; 3.5 and 3000000000 do not.
		if (d >= -2147483648.0 && d <= 2147483647.0 && d == static_cast<double>(double_to_int32(d)))
			n->flags |= NUMINT;
	}
	if (do_pretty_print() || do_profile())
		set_profile_text(n, tokstart, len);
	yylval = make_instruction(Op_push_i);
	yylval->memory() = n;
	return NUMBER_CONST;
}

// ---------------------------------------------------------------- names

// What the word in the token buffer means; -1 when it is a name.
static int keyword_row(const char *word)
{
	// In a qualified name both halves are checked. An offending word is reported and its row
	// returned, so scanning goes on with it as that keyword.
	const char *sep = strstr(word, "::");
	if (sep != nullptr) {
		std::string ns_text(word, static_cast<size_t>(sep - word));
		const char *ns = ns_text.c_str();
		const char *second = sep + 2;
		int i1 = keyword_index(ns);
		if (i1 >= 0 && (keyword_table[i1].flags & EXTENSION) == 0) {
			error_at_line(current_line, "using reserved identifier `%s' as a namespace is not allowed", ns);
			return i1;
		}
		int i2 = keyword_index(second);
		if (i2 < 0)
			return -1;
		const keyword_entry &k = keyword_table[i2];
		bool awk_ns = strcmp(ns, default_namespace_name) == 0;
		if ((k.flags & EXTENSION) == 0 || (k.token != BUILTIN && awk_ns)) {
			error_at_line(current_line, "using reserved identifier `%s' as second component of a qualified name is not allowed", second);
			return i2;
		}
		// An extension built-in f keeps its meaning when written as "awk::f"; under another
		// namespace, "other::f" is an ordinary name.
		return awk_ns ? i2 : -1;
	}

	int idx = -1;
	if (last_token == '@') {
		// after "@" the directives are found in every mode, so that their
		// own "is a vorn extension" errors can be given
		idx = keyword_index_masked(word, 0);
		if (idx >= 0) {
			int t = keyword_table[idx].token;
			if (t != KW_INCLUDE && t != KW_EVAL && t != KW_LOAD && t != KW_NAMESPACE)
				idx = keyword_index(word);
		}
	} else {
		idx = keyword_index(word);
	}
	if (idx < 0)
		return -1;
	const keyword_entry &k = keyword_table[idx];
	// Extension built-ins belong to the awk namespace. Inside another one their bare names are
	// free for the program to use.
	if (!in_awk_namespace() && (k.flags & EXTENSION) != 0 && k.token == BUILTIN)
		return -1;
	// Directive words are special only directly after "@"; elsewhere they are plain names.
	if ((k.token == KW_INCLUDE || k.token == KW_EVAL || k.token == KW_LOAD
	     || k.token == KW_NAMESPACE) && last_token != '@')
		return -1;
	return idx;
}

static int name_token(int next, bool as_written)
{
	static bool goto_remarked;
	size_t len = toklen();
	if (do_lint() && !goto_remarked && strcmp(tokstart, "goto") == 0) {
		goto_remarked = true;
		lintwarn("`goto' considered harmful!");
	}
	INSTRUCTION *ip;
	// Only a "(" with no space before it makes CALL_NAME: "f(x)" is a call, "f (x)" begins with a
	// NAME.
	int token = next == '(' ? CALL_NAME : NAME;
	int records = token == CALL_NAME ? 2 : 1;
	// Names in a parameter list stay unqualified, since parameters are local to the function.
	// Elsewhere qualify_name may put the current namespace in front.
	if (as_written || param_name_mode == 0) {
		ip = make_token(tokstart, len, records);
	} else {
		ip = make_instruction(Op_token, records);
		ip->lextok() = qualify_name(tokstart, len);
	}
	yylval = ip;
	return token;
}

static int read_word(int c)
{
	tok = tokstart;
	tokadd(c);
	for (;;) {
		c = next_source_char(true);
		if (is_name_char(c)) {
			tokadd(c);
			continue;
		}
		// Only a double colon belongs to a word, so in "a ? b:c" the name ends at "b" and the ":"
		// remains for the conditional.
		if (c == ':' && !do_traditional()) {
			int c2 = next_source_char(true);
			if (c2 == ':') {
				tokadd(':');
				tokadd(':');
				continue;
			}
			unread_char(c2);
		}
		break;
	}
	unread_char(c);
	int next = c;
	tokadd('\0');
	// Stepping back over the terminator keeps it out of toklen while tokstart still reads as a C
	// string.
	tok--;
	check_qualified_name(tokstart);

	int idx = keyword_row(tokstart);
	if (idx < 0)
		return name_token(next, false);

	const keyword_entry &k = keyword_table[idx];
	if ((k.flags & EXTENSION) != 0) {
		// Extension words may double as parameter names. In a parameter list they are taken as
		// names; in a function body they are names if the symbol table holds something other than
		// a built-in for them; elsewhere the keyword meaning wins.
		switch (param_name_mode) {
		case 0:
			return name_token(next, true);
		case 1: {
			NODE *sym = lookup_name(tokstart);
			if (sym != nullptr && sym->type != Node_builtin_func)
				return name_token(next, false);
			break;
		}
		case 2:
			break;
		default:
			fatal("internal error line %d, file: %s", __LINE__, __FILE_NAME__);
		}
	}

	keyword_remarks(idx);
	// These counters are what the "break" and "continue" cases below test. They are raised here
	// for each loop or switch word, and within the lexer only reset_lexer puts them back.
	if ((k.flags & BREAK_ALLOWED) != 0)
		break_allowed++;
	if ((k.flags & CONTINUE_ALLOWED) != 0)
		continue_allowed++;

	yylval = nullptr;
	switch (k.token) {
	case KW_BEGIN:
	case KW_END:
	case KW_FUNCTION:
	case KW_BEGINFILE:
	case KW_ENDFILE:
		yylval = make_instruction(k.opcode, 4);
		break;
	case KW_SWITCH:
	case KW_WHILE:
	case KW_DO:
	case KW_FOR:
		// Without a listing or profile, yylval stays null for these words, so it must not be
		// dereferenced unconditionally.
		if (do_pretty_print() || do_profile())
			yylval = make_instruction(k.opcode, 2);
		break;
	case KW_CASE:
		yylval = make_instruction(k.opcode, 2);
		break;
	case KW_BREAK:
		if (break_allowed == 0) {
			error_at_line(current_line, "`break' is not allowed outside a loop or switch");
			error_count++;
		}
		yylval = make_instruction(k.opcode);
		break;
	case KW_CONTINUE:
		if (continue_allowed == 0) {
			error_at_line(current_line, "`continue' is not allowed outside a loop");
			error_count++;
		}
		yylval = make_instruction(k.opcode);
		break;
	case KW_INCLUDE:
	case KW_LOAD:
	case KW_NAMESPACE:
		want_source = true;
		break;
	case KW_EVAL: {
		if (in_main_context())
			return name_token(next, false);
		// The token value carries the directive's "@" in its text, because the parser received
		// that character as a separate token.
		std::string text = std::string("@") + tokstart;
		yylval = make_token(text.data(), text.size());
		break;
	}
	default:
		yylval = make_instruction(k.opcode);
		// The table row travels with the instruction, so the built-in can be found again without a
		// second lookup.
		if (k.token == BUILTIN || k.token == KW_LENGTH)
			yylval->d.dl = idx;
		break;
	}
	return k.token;
}

// ---------------------------------------------------------------- yylex

static int lex_token();

int yylex()
{
	// The final "]" of a subscript list yields two tokens: the bracket, then SUBSCRIPTS_END on the
	// next call. For "a[1][2]" the first "]" is an Op_sub_array and adds nothing; the second is an
	// Op_subscript and does.
	if (last_token == SUBSCRIPTS_END) {
		last_token = 0;
		yylval = nullptr;
		return SUBSCRIPTS_END;
	}
	int t = lex_token();
	if (t == ']' && yylval != nullptr && yylval->opcode == Op_subscript)
		last_token = SUBSCRIPTS_END;  // decided together with the "]"
	else if (t != 0)
		last_token = t;
	return t;
}

static int lex_token()
{
	static bool warned_pow, warned_pow_assign, warned_caret, warned_caret_assign;

	yylval = nullptr;
	if (last_token == END_OF_SOURCE)
		return 0;
	int c = next_source_char(!want_regexp);
	if (c == END_ALL || c == END_SRC) {
		// no token text: a syntax error here is reported at the end of file
		lexeme = nullptr;
		return c == END_ALL ? 0 : end_of_source_newline();
	}
	unread_char(c);

	lexeme = lexptr;
	thisline = nullptr;
	// This comes before blanks are skipped, since a space right after the opening "/" belongs to
	// the pattern.
	if (want_regexp)
		return read_regexp(false);

retry:
	do
		c = next_source_char(true);
	while (is_token_gap(c));
	// The token's first character has already been read, so its start is one behind the scan
	// position.
	lexeme = lexptr != nullptr && c >= 0 ? lexptr - 1 : lexptr;
	thisline = nullptr;
	tok = tokstart;

	if (c == END_ALL || c == END_SRC) {
		lexeme = nullptr;
		return c == END_ALL ? 0 : end_of_source_newline();
	}

	switch (c) {
	case '\n':
		current_line++;
		return NEWLINE;

	case '#':
		if (keeping_comments()) {
			// A comment after other tokens on its line belongs to that line; one at the start of a
			// line or of the program opens a block.
			int kind = last_token != NEWLINE && last_token != 0 ? EOL_COMMENT : BLOCK_COMMENT;
			INSTRUCTION *comment = nullptr;
			int end = collect_comment(kind, &comment);
			yylval = comment;
			if (end >= 0)
				current_line++;
			return NEWLINE;
		}
		do
			c = next_source_char(false);
		while (c >= 0 && c != '\n');
		if (c < 0)
			return end_of_source_newline();
		current_line++;
		return NEWLINE;

	case '\\':
		if (continuation_follows(true)) {
			current_line++;
			goto retry;
		}
		yyerror("backslash not last character on line");
		return END_OF_SOURCE;

	case '/':
		if (peek_is('=')) {
			// "/=" may be an assignment or the start of a regexp such as "/=x/". The "=" is put
			// back and a token of its own returned, so the grammar can choose.
			unread_char('=');
			return SLASH_EQUAL;
		}
		return op_token('/', Op_quotient);

	case '@':
		if (peek_is('/'))
			return read_regexp(true);
		after_at_sign = true;
		return '@';

	case '$':
		return op_token('$', Op_field_spec);

	case ';':
	case ',':
	case '[':
		return c;

	case ']':
		if (peek_is('[')) {
			unread_char('[');
			if (do_traditional())
				fatal("multidimensional arrays are a vorn extension");
			if (do_lint())
				lintwarn("multidimensional arrays are a vorn extension");
			return op_token(']', Op_sub_array);
		}
		return op_token(']', Op_subscript);

	case '(':
		in_parens++;
		return '(';
	case ')':
		in_parens--;
		return ')';

	case '{':
		// Depth 0 marks an outermost brace, so the two line numbers span the whole rule or
		// function and not its inner blocks.
		if (brace_depth++ == 0)
			rule_first_line = current_line;
		return '{';

	case '}':
		// The first sight of "}" returns a NEWLINE and puts the brace back, so the last statement
		// in "{ print }" is ended without ";". The second sight returns the brace. The depth
		// changes on that second pass alone, or it would be counted twice.
		if (!brace_newline_given) {
			brace_newline_given = true;
			unread_char(c);
			return NEWLINE;
		}
		brace_newline_given = false;
		if (--brace_depth == 0)
			rule_last_line = current_line;
		return '}';

	case '?':
	case ':': {
		if (c == '?')
			conditional_depth++;
		INSTRUCTION *ip = make_instruction(Op_cond_exp);
		yylval = ip;
		// A newline may follow "?" or ":" inside a conditional, but after a case label the depth
		// is 0 and the newline stays a token. The depth is lowered after this test so that the
		// conditional's own ":" still counts.
		if (conditional_depth >= 1 && !do_posix())
			skip_newlines(&ip->comment);
		if (c == ':' && conditional_depth > 0)
			conditional_depth--;
		return c;
	}

	case '*':
		if (peek_is('='))
			return op_token(COMPOUND_ASSIGN, Op_assign_times);
		// In POSIX mode "**" is left as two "*" tokens. Otherwise it shares token and opcode with
		// "^".
		if (!do_posix() && peek_is('*')) {
			if (peek_is('=')) {
				if (!warned_pow_assign) {
					warned_pow_assign = true;
					if (do_lint())
						lintwarn("POSIX does not allow operator `**='");
					if (do_lint_old())
						warning("old awk does not support operator `**='");
				}
				return op_token(COMPOUND_ASSIGN, Op_assign_exp);
			}
			if (!warned_pow) {
				warned_pow = true;
				if (do_lint())
					lintwarn("POSIX does not allow operator `**'");
				if (do_lint_old())
					warning("old awk does not support operator `**'");
			}
			return op_token('^', Op_exp);
		}
		return op_token('*', Op_times);

	case '^':
		if (peek_is('=')) {
			if (do_lint_old() && !warned_caret_assign) {
				warned_caret_assign = true;
				warning("operator `^=' is not supported in old awk");
			}
			return op_token(COMPOUND_ASSIGN, Op_assign_exp);
		}
		if (do_lint_old() && !warned_caret) {
			warned_caret = true;
			warning("operator `^' is not supported in old awk");
		}
		return op_token('^', Op_exp);

	case '+':
		if (peek_is('='))
			return op_token(COMPOUND_ASSIGN, Op_assign_plus);
		if (peek_is('+'))
			return op_token(INCREMENT, Op_symbol);
		return op_token('+', Op_plus);

	case '-':
		if (peek_is('='))
			return op_token(COMPOUND_ASSIGN, Op_assign_minus);
		if (peek_is('-'))
			return op_token(DECREMENT, Op_symbol);
		return op_token('-', Op_minus);

	case '%':
		if (peek_is('='))
			return op_token(COMPOUND_ASSIGN, Op_assign_mod);
		return op_token('%', Op_mod);

	case '=':
		if (peek_is('='))
			return op_token(COMPARISON, Op_equal);
		return op_token(ASSIGN, Op_assign);

	case '<':
		if (peek_is('='))
			return op_token(COMPARISON, Op_leq);
		return op_token('<', Op_less);

	case '!':
		if (peek_is('='))
			return op_token(COMPARISON, Op_notequal);
		if (peek_is('~'))
			return op_token(MATCH_OP, Op_nomatch);
		return op_token('!', Op_symbol);

	case '~':
		return op_token(MATCH_OP, Op_match);

	case '>':
		if (peek_is('='))
			return op_token(COMPARISON, Op_geq);
		if (peek_is('>')) {
			yylval = make_redirect(redirect_append);
			return OUTPUT_REDIRECT;
		}
		// In "print a > f" the ">" redirects, while in "print (a > b)" the open parenthesis makes
		// it a comparison.
		if (in_print && in_parens == 0) {
			yylval = make_redirect(redirect_output);
			return OUTPUT_REDIRECT;
		}
		return op_token('>', Op_greater);

	case '|':
		if (peek_is('|')) {
			INSTRUCTION *ip = make_instruction(Op_or);
			yylval = ip;
			skip_newlines(&ip->comment);
			return OR_OP;
		}
		if (!do_traditional() && peek_is('&')) {
			yylval = make_redirect(redirect_twoway);
			// Within an unparenthesized print, "|&" sends output; elsewhere it is the input side,
			// as with getline. The plain "|" below is split the same way.
			return in_print && in_parens == 0 ? OUTPUT_REDIRECT : INPUT_PIPE;
		}
		if (in_print && in_parens == 0) {
			yylval = make_redirect(redirect_pipe);
			return OUTPUT_REDIRECT;
		}
		yylval = make_redirect(redirect_pipein);
		return INPUT_PIPE;

	case '&':
		if (peek_is('&')) {
			INSTRUCTION *ip = make_instruction(Op_and);
			yylval = ip;
			skip_newlines(&ip->comment);
			return AND_OP;
		}
		return '&';

	case '"':
		return read_string(false);

	case '.': {
		int n = next_source_char(true);
		unread_char(n);
		if (is_ascii_digit(n))
			return read_number(c);
		return '.';
	}

	default:
		break;
	}

	// "_" directly before a quote marks a translatable string. After "$" it is the variable "_"
	// instead, so $_"x" is a field followed by a string.
	if (c == '_' && !do_traditional() && last_token != '$' && peek_is('"'))
		return read_string(true);
	if (is_ascii_digit(c))
		return read_number(c);
	if (is_name_start(c))
		return read_word(c);

	yyerror("invalid char '%c' in expression", c);
	return END_OF_SOURCE;
}
