// dfa_parse.cpp: the front half of the DFA matcher: syntax settings, the
// lexer that reads a processed pattern into tokens, and the recursive
// descent parser that leaves them in postfix order for the analysis.
//
// The C library has compiled every pattern that gets here, so the errors
// below are a second line. Where the library reads a pattern in its own way
// (a repetition right after an anchor, case folding through its translate
// table) the lexer reads it the same way, so both engines answer alike.
#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>

#include "regex/dfa_internal.h"
#include "regex/re.h"
#include "values/vars.h"

// ---------------------------------------------------------------- objects

dfa_matcher *dfa_new()
{
	return static_cast<dfa_matcher *>(xalloc_calloc(1, sizeof(dfa_matcher)));
}

static bool simple_locale_name(const char *name)
{
	return name == nullptr || strcmp(name, "C") == 0 || strcmp(name, "POSIX") == 0;
}

void dfa_setup_syntax(dfa_matcher *d, const localeinfo *info, unsigned long syntax_word, int options)
{
	memset(d, 0, offsetof(dfa_matcher, matcher));
	// No multibyte matcher is built: such a locale leaves every decision
	// to the C library.
	d->matcher = info->multibyte ? match_unsupported : match_singlebyte;
	d->simple_locale = !info->multibyte && simple_locale_name(setlocale(LC_CTYPE, nullptr))
			   && simple_locale_name(setlocale(LC_COLLATE, nullptr));
	d->locale = *info;
	d->fast = !info->multibyte;
	d->dot_class = -1;
	d->char_length = 1;

	syntax_settings &syn = d->syntax;
	syn.syntax_set = true;
	syn.fold_case = (syntax_word & RE_ICASE) != 0;
	syn.anchored = (options & DFA_ANCHOR) != 0;
	syn.eol_byte = (options & DFA_EOL_NUL) != 0 ? '\0' : '\n';
	syn.syntax_word = syntax_word;
	for (unsigned b = 0; b < 256; b++) {
		if (b == syn.eol_byte && !syn.anchored) {
			syn.byte_context[b] = CONTEXT_NEWLINE;
			set_add(syn.newline_bytes, b);
		} else if (isalnum(static_cast<int>(b)) || b == '_') {
			syn.byte_context[b] = CONTEXT_LETTER;
			set_add(syn.word_letters, b);
		} else {
			syn.byte_context[b] = CONTEXT_OTHER;
		}
		syn.never_trailing[b] = info->using_utf8 ? (b & 0xc0) != 0x80
							 : b == '\n' || b == '\r' || b == '.' || b == '/' || b == '\0';
		syn.fold[b] = syn.fold_case ? static_cast<unsigned char>(casetable[b]) : static_cast<unsigned char>(b);
	}
}

void dfa_copy_syntax(dfa_matcher *to, const dfa_matcher *from)
{
	to->matcher = from->matcher;
	to->simple_locale = from->simple_locale;
	to->locale = from->locale;
	to->fast = from->fast;
	to->dot_class = from->dot_class;
	to->char_length = from->char_length;
	to->syntax = from->syntax;
}

// ---------------------------------------------------------------- classes

ptrdiff_t charclass_index(dfa_matcher *d, const byte_set &s)
{
	for (ptrdiff_t i = 0; i < d->class_count; i++)
		if (set_equal(s, d->classes[i]))
			return i;
	if (d->class_count == d->class_alloc)
		d->classes = static_cast<byte_set *>(
			grow_array(d->classes, &d->class_alloc, 1, 2147483371, sizeof(byte_set)));
	d->classes[d->class_count] = s;
	return d->class_count++;
}

// The text bytes that match a set read in the folded domain.
static byte_set unfold(const dfa_matcher *d, const byte_set &folded)
{
	if (!d->syntax.fold_case)
		return folded;
	byte_set s = {};
	for (unsigned b = 0; b < 256; b++)
		if (set_has(folded, d->syntax.fold[b]))
			set_add(s, b);
	return s;
}

static token charset_token(dfa_matcher *d, const byte_set &s)
{
	return static_cast<token>(CHARSET + charclass_index(d, s));
}

// ---------------------------------------------------------------- lexer

struct class_name {
	const char *name;
	int (*pred)(int);
	bool single_byte_only;
};

// Our own functions around the C library's, so that its predicates are
// looked up only when a class is first used.
static int pred_alpha(int c) { return isalpha(c); }
static int pred_upper(int c) { return isupper(c); }
static int pred_lower(int c) { return islower(c); }
static int pred_digit(int c) { return isdigit(c); }
static int pred_xdigit(int c) { return isxdigit(c); }
static int pred_space(int c) { return isspace(c); }
static int pred_punct(int c) { return ispunct(c); }
static int pred_alnum(int c) { return isalnum(c); }
static int pred_print(int c) { return isprint(c); }
static int pred_graph(int c) { return isgraph(c); }
static int pred_cntrl(int c) { return iscntrl(c); }
static int pred_blank(int c) { return c == ' ' || c == '\t'; }

static const class_name dfa_class_names[] = {
	{ "alpha", pred_alpha, false },
	{ "upper", pred_upper, false },
	{ "lower", pred_lower, false },
	{ "digit", pred_digit, true },
	{ "xdigit", pred_xdigit, false },
	{ "space", pred_space, false },
	{ "punct", pred_punct, false },
	{ "alnum", pred_alnum, false },
	{ "print", pred_print, false },
	{ "graph", pred_graph, false },
	{ "cntrl", pred_cntrl, false },
	{ "blank", pred_blank, false },
};

static int fetch_byte(dfa_matcher *d)
{
	int c = *d->lex_ptr++;
	d->lex_left--;
	d->wide_token = d->locale.sbctowc[c];
	return c;
}

// Inside a bracket expression running out is an error; the bytes are read
// through the case table like the C library reads them.
static int bracket_byte(dfa_matcher *d)
{
	if (d->lex_left == 0)
		dfa_error("unbalanced [");
	return d->syntax.fold[fetch_byte(d)];
}

static bool is_ascii_digit(int c)
{
	return c >= '0' && c <= '9';
}

static token parse_bracket_exp(dfa_matcher *d)
{
	const unsigned long syn = d->syntax.syntax_word;
	byte_set ccl = {};
	bool invert = false, known = true;

	int c = bracket_byte(d);
	if (c == '^') {
		invert = true;
		known = d->simple_locale;
		c = bracket_byte(d);
	}
	// 1: the first byte is ':', 2: the last item is ':', 4: another item,
	// 8: a range, class or collating item
	int colon_warning_state = c == ':' ? 1 : 0;
	bool first = true;
	for (;;) {
		if (c == ']' && !first)
			break;
		first = false;
		int c1;
		if (c == '[') {
			c1 = bracket_byte(d);
			if ((c1 == ':' && (syn & RE_CHAR_CLASSES) != 0) || c1 == '.' || c1 == '=') {
				// a name up to the delimiter that is followed by ']'; the C
				// library reads class names without folding them
				char name[33];
				size_t len = 0;
				bool too_long = false;
				for (;;) {
					if (d->lex_left == 0)
						dfa_error("unbalanced [");
					int b = fetch_byte(d);
					if (b == c1 && d->lex_left > 0 && *d->lex_ptr == ']') {
						fetch_byte(d);
						break;
					}
					if (len < 32)
						name[len++] = static_cast<char>(b);
					else
						too_long = true;
				}
				if (too_long)
					len = 0;
				name[len] = '\0';
				if (c1 == ':') {
					const char *want = name;
					if (d->syntax.fold_case && (strcmp(name, "upper") == 0 || strcmp(name, "lower") == 0))
						want = "alpha";
					const class_name *row = nullptr;
					for (const class_name &r : dfa_class_names)
						if (strcmp(r.name, want) == 0)
							row = &r;
					if (row == nullptr)
						dfa_error("invalid character class");
					for (unsigned b = 0; b < 256; b++)
						if (row->pred(static_cast<int>(b)))
							set_add(ccl, d->syntax.fold[b]);
				} else {
					known = false; // collating items and equivalence classes
				}
				colon_warning_state |= 8;
				c = bracket_byte(d);
				continue;
			}
			// a plain '[', and c1 is what follows it
		} else if (c == '\\' && (syn & RE_BACKSLASH_ESCAPE_IN_LISTS) != 0) {
			c = bracket_byte(d);
			c1 = bracket_byte(d);
		} else {
			c1 = bracket_byte(d);
		}

		if (c1 == '-') {
			int c2 = bracket_byte(d);
			if (c2 == '[' && d->lex_left > 0 && *d->lex_ptr == '.') {
				// a range up to a collating item
				known = false;
				set_add(ccl, static_cast<unsigned>(c));
				c = c2;
				continue;
			}
			if (c2 == ']') {
				// "-]": the '-' is a member and the ']' ends the bracket
				set_add(ccl, static_cast<unsigned>(c));
				set_add(ccl, '-');
				colon_warning_state |= c == ':' ? 2 : 4;
				break;
			}
			if (c2 == '\\' && (syn & RE_BACKSLASH_ESCAPE_IN_LISTS) != 0)
				c2 = bracket_byte(d);
			colon_warning_state |= 8;
			c1 = bracket_byte(d);
			if (d->simple_locale || (is_ascii_digit(c) && is_ascii_digit(c2))) {
				for (int b = c; b <= c2; b++)
					set_add(ccl, static_cast<unsigned>(b));
			} else {
				known = false;
			}
			c = c1;
			continue;
		}

		set_add(ccl, static_cast<unsigned>(c));
		if (c == ':') {
			colon_warning_state |= 2;
		} else {
			colon_warning_state &= ~2;
			colon_warning_state |= 4;
		}
		c = c1;
	}

	if (colon_warning_state == 7)
		dfa_warning("character class syntax is [[:space:]], not [:space:]");
	if (!known)
		return BACK_REFERENCE;
	if (invert) {
		for (uint32_t &w : ccl.w)
			w = ~w;
		if ((syn & RE_HAT_LISTS_NOT_NEWLINE) != 0)
			set_del(ccl, '\n');
	}
	return charset_token(d, unfold(d, ccl));
}

// An ordinary byte: itself, or with folding every byte that folds to it.
static token ordinary(dfa_matcher *d, int c)
{
	d->last_starts = false;
	if (!d->syntax.fold_case)
		return c;
	byte_set s = {};
	for (unsigned b = 0; b < 256; b++)
		if (d->syntax.fold[b] == c)
			set_add(s, b);
	byte_set only = {};
	set_add(only, static_cast<unsigned>(c));
	return set_equal(s, only) ? c : charset_token(d, s);
}

// The bytes that satisfy pred, as text bytes.
static token predicate_class(dfa_matcher *d, bool (*pred)(const dfa_matcher *, unsigned), bool invert)
{
	byte_set s = {};
	for (unsigned b = 0; b < 256; b++)
		if (pred(d, b))
			set_add(s, d->syntax.fold[b]);
	if (invert)
		for (uint32_t &w : s.w)
			w = ~w;
	d->last_starts = false;
	return charset_token(d, unfold(d, s));
}

static bool space_byte(const dfa_matcher *, unsigned b)
{
	return isspace(static_cast<int>(b)) != 0;
}

static bool letter_byte(const dfa_matcher *d, unsigned b)
{
	return d->syntax.byte_context[b] == CONTEXT_LETTER;
}

// The C library reads a repetition operator right after an anchor as an
// ordinary byte, as at the start of an expression.
static token anchor(dfa_matcher *d, token t)
{
	d->last_starts = true;
	return t;
}

// {m,n} after the '{' was read; scanned before anything is consumed.
static token lex_interval(dfa_matcher *d, bool backslash)
{
	const unsigned char *p = d->lex_ptr;
	ptrdiff_t left = d->lex_left;
	int minc = -1, maxc = -1;
	for (; left > 0 && is_ascii_digit(*p); p++, left--)
		minc = minc < 0 ? *p - '0' : std::min(32768, minc * 10 + *p - '0');
	// The C library takes an escaped comma for the comma; the whole
	// pattern is left to it.
	if (left >= 2 && p[0] == '\\' && p[1] == ',') {
		d->left_to_library = true;
		return ordinary(d, '{');
	}
	if (left > 0) {
		if (*p != ',') {
			maxc = minc;
		} else {
			if (minc < 0)
				minc = 0;
			for (p++, left--; left > 0 && is_ascii_digit(*p); p++, left--)
				maxc = maxc < 0 ? *p - '0' : std::min(32768, maxc * 10 + *p - '0');
		}
	}
	bool valid = true;
	if (backslash) {
		valid = left > 0 && *p == '\\';
		if (valid) {
			p++;
			left--;
		}
	}
	valid = valid && left > 0 && *p == '}' && minc >= 0 && (maxc < 0 || maxc >= minc);
	if (!valid) {
		if ((d->syntax.syntax_word & RE_INVALID_INTERVAL_ORD) != 0)
			return ordinary(d, '{');
		dfa_error("invalid content of \\{\\}");
	}
	if (maxc > 32767 || minc > 32767)
		dfa_error("regular expression too big");
	d->lex_ptr = p + 1;
	d->lex_left = left - 1;
	d->min_count = minc;
	d->max_count = maxc;
	d->last_starts = false;
	return INTERVAL;
}

// Whether the unread text starts with c, or with a backslash and c when
// `escaped`.
static bool next_is(const dfa_matcher *d, int c, bool escaped)
{
	if (escaped)
		return d->lex_left >= 2 && d->lex_ptr[0] == '\\' && d->lex_ptr[1] == c;
	return d->lex_left >= 1 && d->lex_ptr[0] == c;
}

static token lex_token(dfa_matcher *d)
{
	const unsigned long syn = d->syntax.syntax_word;
	const bool zep_ops = (syn & RE_NO_ZEP_OPS) == 0;
	if (d->lex_left == 0)
		return ENDMARK;
	int c = fetch_byte(d);
	bool backslash = false;
	if (c == '\\') {
		if (d->lex_left == 0)
			dfa_error("unfinished \\ escape");
		backslash = true;
		c = fetch_byte(d);
	} else {
		c = d->syntax.fold[c];
	}

	switch (c) {
	case '^':
		if (!backslash
		    && ((syn & RE_CONTEXT_INDEP_ANCHORS) != 0 || d->last_token == ENDMARK || d->last_token == LPAREN
			|| d->last_token == ALTERNATE))
			return anchor(d, LINE_START);
		break;
	case '$':
		if (!backslash
		    && ((syn & RE_CONTEXT_INDEP_ANCHORS) != 0 || d->lex_left == 0
			|| next_is(d, ')', (syn & RE_NO_BK_PARENS) == 0) || next_is(d, '|', (syn & RE_NO_BK_VBAR) == 0)
			|| ((syn & RE_NEWLINE_ALT) != 0 && next_is(d, '\n', false))))
			return anchor(d, LINE_END);
		break;
	case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
		if (backslash && (syn & RE_NO_BK_REFS) == 0) {
			d->last_starts = false;
			return BACK_REFERENCE;
		}
		break;
	case '`':
		if (backslash && zep_ops)
			return anchor(d, LINE_START);
		break;
	case '\'':
		if (backslash && zep_ops)
			return anchor(d, LINE_END);
		break;
	case '<':
		if (backslash && zep_ops)
			return anchor(d, WORD_START);
		break;
	case '>':
		if (backslash && zep_ops)
			return anchor(d, WORD_END);
		break;
	case 'b':
		if (backslash && zep_ops)
			return anchor(d, WORD_EDGE);
		break;
	case 'B':
		if (backslash && zep_ops)
			return anchor(d, NOT_WORD_EDGE);
		break;
	case '?':
	case '+':
		if ((syn & RE_LIMITED_OPS) != 0 || backslash != ((syn & RE_BK_PLUS_QM) != 0)
		    || (d->last_starts && (syn & RE_CONTEXT_INDEP_OPS) == 0))
			break;
		return c == '?' ? OPTIONAL : PLUS;
	case '*':
		if (backslash || (d->last_starts && (syn & RE_CONTEXT_INDEP_OPS) == 0))
			break;
		return STAR;
	case '{':
		if ((syn & RE_INTERVALS) == 0 || backslash != ((syn & RE_NO_BK_BRACES) == 0)
		    || (d->last_starts && (syn & RE_CONTEXT_INDEP_OPS) == 0))
			break;
		return lex_interval(d, backslash);
	case '|':
		if ((syn & RE_LIMITED_OPS) != 0 || backslash != ((syn & RE_NO_BK_VBAR) == 0))
			break;
		d->last_starts = true;
		return ALTERNATE;
	case '\n':
		if ((syn & RE_LIMITED_OPS) != 0 || backslash || (syn & RE_NEWLINE_ALT) == 0)
			break;
		d->last_starts = true;
		return ALTERNATE;
	case '(':
		if (backslash != ((syn & RE_NO_BK_PARENS) == 0))
			break;
		d->paren_depth++;
		d->last_starts = true;
		return LPAREN;
	case ')':
		if (backslash != ((syn & RE_NO_BK_PARENS) == 0))
			break;
		if (d->paren_depth == 0 && (syn & RE_UNMATCHED_RIGHT_PAREN_ORD) != 0)
			break;
		d->paren_depth--;
		d->last_starts = false;
		return RPAREN;
	case '.':
		if (backslash)
			break;
		if (d->dot_class < 0) {
			byte_set s;
			memset(s.w, 0xff, sizeof s.w);
			if ((syn & RE_DOT_NEWLINE) == 0)
				set_del(s, '\n');
			if ((syn & RE_DOT_NOT_NULL) != 0)
				set_del(s, '\0');
			d->dot_class = charclass_index(d, unfold(d, s));
		}
		d->last_starts = false;
		return static_cast<token>(CHARSET + d->dot_class);
	case 's':
	case 'S':
		if (backslash && zep_ops)
			return predicate_class(d, space_byte, c == 'S');
		break;
	case 'w':
	case 'W':
		if (backslash && zep_ops)
			return predicate_class(d, letter_byte, c == 'W');
		break;
	case '[':
		if (backslash)
			break;
		d->last_starts = false;
		return parse_bracket_exp(d);
	default:
		break;
	}
	return ordinary(d, c);
}

static token lex(dfa_matcher *d)
{
	d->last_token = lex_token(d);
	return d->last_token;
}

// ---------------------------------------------------------------- parser

void addtok(dfa_matcher *d, token t)
{
	if (d->token_count >= DFA_MAX_TOKENS) {
		d->too_big = true;
		return;
	}
	if (d->token_count == d->token_alloc) {
		ptrdiff_t n = d->token_alloc == 0 ? 16 : d->token_alloc + d->token_alloc / 2 + 1;
		d->tokens = static_cast<token *>(xalloc_realloc(d->tokens, static_cast<size_t>(n) * sizeof(token)));
		d->token_alloc = n;
	}
	d->tokens[d->token_count++] = t;
	switch (t) {
	case OPTIONAL:
	case STAR:
	case PLUS:
		break;
	case CONCAT:
	case ALTERNATE:
		d->nesting--;
		break;
	case EPSILON:
		d->nesting++;
		break;
	case BACK_REFERENCE:
		d->fast = false;
		[[fallthrough]];
	default:
		d->leaf_count++;
		d->nesting++;
		break;
	}
	if (d->nesting > d->max_depth)
		d->max_depth = d->nesting;
}

// The number of tokens of the subexpression that ends just before `end`.
static ptrdiff_t subexpression_length(const dfa_matcher *d, ptrdiff_t end)
{
	ptrdiff_t i = end, need = 1;
	while (need > 0 && i > 0) {
		token t = d->tokens[--i];
		need--;
		if (t == OPTIONAL || t == STAR || t == PLUS)
			need += 1;
		else if (t == CONCAT || t == ALTERNATE)
			need += 2;
	}
	return end - i;
}

static bool zero_width(token t)
{
	return t >= LINE_START && t <= NOT_WORD_EDGE;
}

// A repetition of a group that holds an anchor is left to the C library,
// whose reading of such patterns the automaton does not try to follow.
static void note_repetition(dfa_matcher *d, ptrdiff_t start)
{
	for (ptrdiff_t i = start; i < d->token_count; i++)
		if (zero_width(d->tokens[i]))
			d->left_to_library = true;
}

static void copytoks(dfa_matcher *d, ptrdiff_t start, ptrdiff_t n)
{
	for (ptrdiff_t i = 0; i < n; i++)
		addtok(d, d->tokens[start + i]);
}

static void regexp(dfa_matcher *d);

static void atom(dfa_matcher *d)
{
	token t = d->current_token;
	if ((t >= 0 && t < 256) || t >= CHARSET || t == BACK_REFERENCE || zero_width(t) || t == MB_ANYCHAR
	    || t == MB_SET) {
		addtok(d, t);
		d->current_token = lex(d);
	} else if (t == LPAREN) {
		d->current_token = lex(d);
		regexp(d);
		if (d->current_token != RPAREN)
			dfa_error("unbalanced (");
		d->current_token = lex(d);
	} else {
		addtok(d, EPSILON);
	}
}

static void closure(dfa_matcher *d)
{
	atom(d);
	for (;;) {
		token t = d->current_token;
		if (t != OPTIONAL && t != STAR && t != PLUS && t != INTERVAL)
			return;
		if (d->too_big) {
			// the list is incomplete already; read on for the errors only
			d->current_token = lex(d);
			continue;
		}
		ptrdiff_t n = subexpression_length(d, d->token_count);
		ptrdiff_t s = d->token_count - n;
		note_repetition(d, s);
		if (t != INTERVAL) {
			addtok(d, t);
		} else if (d->min_count == 0 && d->max_count == 0) {
			// x{0}: the subexpression goes, and a new closure begins
			d->token_count = s;
			d->nesting--;
			d->current_token = lex(d);
			atom(d);
			continue;
		} else {
			const int minc = d->min_count, maxc = d->max_count;
			ptrdiff_t copies = std::max(minc, maxc);
			if (n * 3 * copies > DFA_MAX_TOKENS) {
				d->too_big = true;
			} else {
				if (maxc < 0)
					addtok(d, PLUS);
				if (minc == 0)
					addtok(d, OPTIONAL);
				int i = 1;
				for (; i < minc; i++) {
					copytoks(d, s, n);
					addtok(d, CONCAT);
				}
				for (; i < maxc; i++) {
					copytoks(d, s, n);
					addtok(d, OPTIONAL);
					addtok(d, CONCAT);
				}
			}
		}
		d->current_token = lex(d);
	}
}

static void branch(dfa_matcher *d)
{
	closure(d);
	while (d->current_token != RPAREN && d->current_token != ALTERNATE && d->current_token >= 0) {
		closure(d);
		addtok(d, CONCAT);
	}
}

static void regexp(dfa_matcher *d)
{
	branch(d);
	while (d->current_token == ALTERNATE) {
		d->current_token = lex(d);
		branch(d);
		addtok(d, ALTERNATE);
	}
}

void dfa_parse(const char *text, size_t length, dfa_matcher *d)
{
	d->lex_ptr = reinterpret_cast<const unsigned char *>(text);
	d->lex_left = static_cast<ptrdiff_t>(length);
	d->last_token = ENDMARK;
	d->last_starts = true;
	d->paren_depth = 0;
	if (!d->syntax.syntax_set)
		dfa_error("no syntax specified");
	if (d->pattern_count == 0)
		addtok(d, START);
	d->current_token = lex(d);
	d->nesting = d->max_depth;
	regexp(d);
	if (d->current_token != ENDMARK)
		dfa_error("unbalanced )");
	addtok(d, ENDMARK - d->pattern_count);
	addtok(d, CONCAT);
	if (d->pattern_count > 0)
		addtok(d, ALTERNATE);
	d->pattern_count++;
}
