// re.cpp: AWK regular expressions on top of the C library's pattern-buffer
// engine: the syntax word per mode, escape processing and lint remarks,
// compilation of both case variants, searching, and dynamic regexps.
#include "regex/re.h"
#include "regex/dfa.h"

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "values/node.h"
#include "values/vars.h"
#include "values/msg.h"

static reg_syntax_t syn;      // chosen once by set_regex_syntax
static struct localeinfo localeinfo; // filled once by set_regex_syntax
static dfa_matcher *dfa_syntax[2]; // syntax templates: exact case, case folded
static bool first_compile = true;
static bool no_dfa;           // VORN_NO_DFA seen at the first compilation
static char *buf;             // processed pattern text of the latest compilation
static size_t buf_capacity;   // longest pattern length seen

static bool warned_nul;
static bool warned_digit[2];  // \8 and \9
static bool warned_escape[256];

struct bracket_class {
	const char *name;
	size_t len;
	bool warned;
};

static bracket_class bracket_component_classes[] = {
	{ "[:alpha:]", 9, false },
	{ "[:digit:]", 9, false },
	{ "[:alnum:]", 9, false },
	{ "[:upper:]", 9, false },
	{ "[:lower:]", 9, false },
	{ "[:space:]", 9, false },
	{ "[:xdigit:]", 10, false },
	{ "[:punct:]", 9, false },
	{ "[:print:]", 9, false },
	{ "[:graph:]", 9, false },
	{ "[:cntrl:]", 9, false },
	{ "[:blank:]", 9, false },
};

void set_regex_syntax()
{
	locale_info_init(&localeinfo);
	// The templates follow the syntax; only tests ever change it again.
	for (dfa_matcher *&t : dfa_syntax) {
		if (t != nullptr) {
			dfa_release(t);
			free(t);
			t = nullptr;
		}
	}
	if (do_posix())
		syn = 0x2bb2fd;
	else if (do_traditional())
		syn = 0xbe0cd;
	else
		syn = 0x23b24d;
	if (do_intervals())
		syn |= RE_INTERVALS | RE_NO_BK_BRACES | RE_INVALID_INTERVAL_ORD;
	re_set_syntax(syn);
}

bool locale_is_utf8()
{
	return localeinfo.using_utf8;
}

void dfa_error(const char *message)
{
	fatal("%s", message);
}

void dfa_warning(const char *)
{
}

static void nul_lint()
{
	if (!warned_nul) {
		warned_nul = true;
		lintwarn("behavior of matching a regexp containing NUL characters is not defined by POSIX");
	}
}

// Warns about a bracket component like [:alpha:] standing alone, where
// [[:alpha:]] was probably meant. `text` is NUL-terminated at `end`.
static void check_bracket_components(const char *text, const char *end)
{
	const char *s = text;
	while (s < end) {
		const char *open = static_cast<const char *>(memchr(s, '[', end - s));
		if (open == nullptr)
			return;
		int depth = 1;
		const char *p = open + 1;
		for (; p < end; p++) {
			if (*p == '[')
				depth++;
			else if (*p == ']' && p[-1] != '[' && p[-1] != '\\')
				depth--;
			if (depth == 0)
				break;
		}
		if (p >= end)
			return;
		size_t len = p - open + 1;
		for (bracket_class &bc : bracket_component_classes) {
			if (!bc.warned && bc.len == len && memcmp(bc.name, open, len) == 0) {
				bc.warned = true;
				warning("regexp component `%.*s' should probably be `[%.*s]'",
					(int) len, open, (int) len, open);
			}
		}
		s = p + 1;
	}
}

// Copies the pattern into buf, decoding the escapes the language defines
// and passing the regexp operators on. Answers the processed length.
static size_t process_escapes(const char *text, const char *end)
{
	const bool trad = do_traditional() || do_posix();
	const char *known = trad ? "()|*+?.^$\\[]/-" : "<>`'BywWsS{}()|*+?.^$\\[]/-";
	char *dest = buf;
	const char *s = text;

	while (s < end) {
		if (*s != '\\') {
			*dest++ = *s++;
			continue;
		}
		if (s + 1 == end) {
			// A lone trailing backslash stands for itself; the engine
			// would reject it bare.
			*dest++ = '\\';
			*dest++ = '\\';
			s++;
			break;
		}
		unsigned char c = s[1];
		switch (c) {
		case '\0':
			fatal("invalid NUL byte in dynamic regexp");
		case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7':
		case 'a': case 'b': case 'f': case 'n': case 'r': case 't': case 'v': case 'x': {
			const char *cur = s + 1;
			int ch = decode_escape(&cur);
			s = cur;
			if (ch < 0)	// cannot happen for these letters; keep the text sane
				ch = c;
			if (do_traditional() && !do_posix() && (c == 'x' || (c >= '0' && c <= '7'))
			    && ch != 0 && strchr("()|*+?.^$\\[]", ch) != nullptr)
				*dest++ = '\\';
			*dest++ = (char) ch;
			if (ch == 0 && do_lint())
				nul_lint();
			break;
		}
		case '8': case '9':
			*dest++ = (char) c;
			if (!warned_digit[c - '8']) {
				warned_digit[c - '8'] = true;
				warning("regexp escape sequence `\\%c' treated as plain `%c'", c, c);
			}
			s += 2;
			break;
		case 'y':
			if (!trad) {
				*dest++ = '\\';
				*dest++ = 'b';
				s += 2;
				break;
			}
			[[fallthrough]];
		default:
			*dest++ = '\\';
			*dest++ = (char) c;
			if (strchr(known, c) == nullptr && !warned_escape[c]) {
				warned_escape[c] = true;
				warning("regexp escape sequence `\\%c' is not a known regexp operator", c);
			}
			s += 2;
			break;
		}
	}
	*dest = '\0';
	return dest - buf;
}

// Whether any byte of the text is in `set`; a NUL in the text counts.
static bool holds_any(const char *text, size_t len, const char *set)
{
	for (size_t i = 0; i < len; i++)
		if (text[i] == '\0' || strchr(set, text[i]) != nullptr)
			return true;
	return false;
}

// The C library parses groups recursively: a few thousand nested ones
// overflow the stack, so a deeper text is refused before it gets there.
static bool groups_too_deep(const char *s, size_t len)
{
	const size_t max_depth = 1000;
	size_t depth = 0;
	for (size_t i = 0; i < len; i++) {
		if (s[i] == '\\') {
			i++;
		} else if (s[i] == '[') {
			// skip the bracket expression; a ']' right after the opening is a member
			size_t j = i + 1;
			if (j < len && s[j] == '^')
				j++;
			if (j < len && s[j] == ']')
				j++;
			while (j < len && s[j] != ']') {
				if (s[j] == '[' && j + 1 < len && (s[j + 1] == ':' || s[j + 1] == '.' || s[j + 1] == '=')) {
					const char *close = static_cast<const char *>(memchr(s + j + 2, ']', len - j - 2));
					if (close == nullptr)
						break;
					j = static_cast<size_t>(close - s);
				}
				j++;
			}
			i = j;
		} else if (s[i] == '(') {
			if (++depth > max_depth)
				return true;
		} else if (s[i] == ')' && depth > 0) {
			depth--;
		}
	}
	return false;
}

static simple_re *simple_compile(const char *text, size_t len, const unsigned char *trans);
static void simple_free(simple_re *s);

compiled_regex *make_regexp(const char *text, size_t length, bool ignorecase, bool dfa, bool canfatal)
{
	if (do_lint() && !warned_nul && memchr(text, '\0', length) != nullptr)
		nul_lint();

	if (first_compile) {
		first_compile = false;
		no_dfa = getenv("VORN_NO_DFA") != nullptr;
	}

	// The byte past the text is borrowed as a terminator for the scans and
	// for the escape decoder; a literal already ends in NUL, so it is never
	// written there.
	char *endp = const_cast<char *>(text) + length;
	char saved = *endp;
	if (saved != '\0')
		*endp = '\0';

	if (length > 0)
		check_bracket_components(text, endp);

	// length + 1 bytes suffice for the text and its NUL, plus one for a
	// trailing backslash that gets doubled.
	if (buf == nullptr) {
		buf_capacity = length;
		buf = static_cast<char *>(emalloc(length + 2, "make_regexp", "buf"));
	} else if (length > buf_capacity) {
		buf_capacity = length;
		buf = static_cast<char *>(erealloc(buf, length + 2, "make_regexp", "buf"));
	}

	size_t len = process_escapes(text, endp);
	if (saved != '\0')
		*endp = saved;

	compiled_regex *rp = static_cast<compiled_regex *>(ezalloc(sizeof(compiled_regex), "make_regexp", "rp"));
	rp->pat.allocated = 0;
	rp->pat.fastmap = static_cast<char *>(emalloc(256, "make_regexp", "rp->pat.fastmap"));
	rp->pat.translate = ignorecase ? reinterpret_cast<unsigned char *>(casetable) : nullptr;
	syn &= ~static_cast<reg_syntax_t>(RE_ICASE);

	re_set_syntax(syn);
	const char *msg = groups_too_deep(buf, len) ? "Regular expression too big" : re_compile_pattern(buf, len, &rp->pat);
	if (msg != nullptr) {
		regex_free(rp);
		if (canfatal)
			fatal("invalid regexp: %s: /%s/", msg, buf);
		error("%s: /%s/", msg, buf);
		return nullptr;
	}
	rp->pat.newline_anchor = 0;
	rp->has_meta = holds_any(buf, len, ".*+(){}[]|?^$\\");
	rp->maybe_long = holds_any(buf, len, "*+|?");
	if (!rp->has_meta && !ignorecase) {
		rp->fixed_text = static_cast<char *>(emalloc(len + 1, "make_regexp", "rp->fixed_text"));
		memcpy(rp->fixed_text, buf, len + 1);
		rp->fixed_len = len;
	} else if (rp->pat.re_nsub == 0) {
		rp->simple = simple_compile(buf, len, rp->pat.translate);
	}
	// The two fast paths answer every search of their patterns, so those
	// get no DFA; the syntax templates are made for the first one that does.
	if (dfa && !no_dfa && rp->fixed_text == nullptr && rp->simple == nullptr) {
		if (dfa_syntax[0] == nullptr) {
			for (int i = 0; i < 2; i++) {
				dfa_syntax[i] = dfa_new();
				dfa_setup_syntax(dfa_syntax[i], &localeinfo, i == 0 ? syn : syn | RE_ICASE, DFA_ANCHOR);
			}
		}
		rp->dfareg = dfa_new();
		dfa_copy_syntax(rp->dfareg, dfa_syntax[ignorecase ? 1 : 0]);
		dfa_compile_pattern(buf, len, rp->dfareg, true);
		rp->dfa_first = -2;
	}
	return rp;
}

// Fills the registers for a match found without the engine, in the
// engine's own layout: one register more than it needs, unused ones -1.
// Only patterns without groups get here.
static void set_whole_match(compiled_regex *rp, regoff_t at, regoff_t end)
{
	if (rp->regs.start == nullptr) {
		rp->regs.num_regs = 2;
		rp->regs.start = static_cast<regoff_t *>(emalloc(2 * sizeof(regoff_t), "regex_search", "rp->regs.start"));
		rp->regs.end = static_cast<regoff_t *>(emalloc(2 * sizeof(regoff_t), "regex_search", "rp->regs.end"));
		rp->regs.start[1] = rp->regs.end[1] = -1;
	}
	rp->regs.start[0] = at;
	rp->regs.end[0] = end;
}

// The leftmost occurrence of a fixed text is exactly what the engine
// would find for it, at a fraction of the cost.
// Short texts: memchr for the first byte and a compare beats memmem, and
// the compare is too short for its worst case to matter.
static const char *find_short(const char *hay, size_t n, const char *needle, size_t len)
{
	const char *end = hay + n;
	while (static_cast<size_t>(end - hay) >= len) {
		const char *p = static_cast<const char *>(memchr(hay, needle[0], static_cast<size_t>(end - hay) - len + 1));
		if (p == nullptr)
			return nullptr;
		if (memcmp(p + 1, needle + 1, len - 1) == 0)
			return p;
		hay = p + 1;
	}
	return nullptr;
}

VORN_NOINLINE static int search_fixed(compiled_regex *rp, const char *text, size_t start, size_t length, int flags)
{
	const size_t len = rp->fixed_len;
	const void *p = len > 0 && len <= 8 ? find_short(text + start, length, rp->fixed_text, len)
					     : memmem(text + start, length, rp->fixed_text, len);
	if (p == nullptr)
		return -1;
	regoff_t at = static_cast<regoff_t>(static_cast<const char *>(p) - text);
	if ((flags & RE_NEED_START) != 0)
		set_whole_match(rp, at, at + static_cast<regoff_t>(rp->fixed_len));
	return at;
}

// ---------------------------------------------------------------- simple rows
//
// Patterns like ^th, e[rn]$, ko[lr]a or x[0-9]+ are a row of items that
// each match exactly one byte, the last one perhaps repeated by +, between
// an optional ^ and $. Every match of such a row starting at a given place
// has the same length (or, with the +, runs as far as the last item's bytes
// go), so the leftmost-longest match the engine would find is the first
// place where the row fits, which a byte scan finds directly. Anything
// beyond that (groups, alternation, other repetitions, backslash
// operators, character classes, multibyte or case-folded matching, ranges
// outside the C collation) is left to the engine.

struct simple_re {
	bool bol, eol;
	bool last_plus;     // the last item may repeat
	size_t n;           // items
	size_t lead;        // items at the front that are single literal bytes
	char *lead_text;    // those bytes
	unsigned char (*sets)[256]; // per item: 1 for each byte it matches
};

static void simple_free(simple_re *s)
{
	if (s == nullptr)
		return;
	free(s->lead_text);
	free(s->sets);
	free(s);
}

// Reads a bracket expression from p (just past the '['); false when it is
// not one of the plain kinds. *next is left just past the ']'.
static bool simple_bracket(const char *p, const char *end, bool ranges_ok, unsigned char *set, const char **next)
{
	bool negate = false;
	if (p < end && *p == '^') {
		negate = true;
		p++;
	}
	const char *first = p;
	if (p < end && *p == ']')
		return false;
	memset(set, 0, 256);
	while (p < end && *p != ']') {
		unsigned char c = *p;
		if (c == '[' || c == '\\' || c == '\0')
			return false;
		if (p + 2 < end && p[1] == '-' && p[2] != ']') {
			unsigned char hi = p[2];
			if (!ranges_ok || hi == '[' || hi == '\\' || hi == '\0' || c >= 0x80 || hi >= 0x80 || c > hi)
				return false;
			for (unsigned b = c; b <= hi; b++)
				set[b] = 1;
			p += 3;
			continue;
		}
		if (c == '-' && p != first && p + 1 < end && p[1] != ']')
			return false;
		set[c] = 1;
		p++;
	}
	if (p >= end)
		return false;
	if (negate) {
		for (unsigned b = 0; b < 256; b++)
			set[b] = !set[b];
		if ((syn & RE_HAT_LISTS_NOT_NEWLINE) != 0)
			set[static_cast<unsigned char>('\n')] = 0;
	}
	*next = p + 1;
	return true;
}

// The row for the processed pattern text, or null when it is not one.
// With a case table the engine reads the pattern through it, and each text
// byte too; the row does the same.
static simple_re *simple_compile(const char *text, size_t len, const unsigned char *trans)
{
	if (len > 256 || MB_CUR_MAX != 1 || (syn & (RE_LIMITED_OPS | RE_BK_PLUS_QM)) != 0)
		return nullptr;
	char folded[257];
	if (trans != nullptr) {
		for (size_t i = 0; i < len; i++)
			folded[i] = static_cast<char>(trans[static_cast<unsigned char>(text[i])]);
		text = folded;
	}
	const char *coll = setlocale(LC_COLLATE, nullptr);
	bool ranges_ok = coll != nullptr && (strcmp(coll, "C") == 0 || strcmp(coll, "POSIX") == 0);

	// at most one item per byte of text
	unsigned char (*sets)[256] = static_cast<unsigned char (*)[256]>(emalloc((len + 1) * 256, "make_regexp", "sets"));
	simple_re s = {};
	const char *p = text, *end = text + len;
	if (p < end && *p == '^') {
		s.bol = true;
		p++;
	}
	bool ok = true;
	while (ok && p < end) {
		unsigned char *set = sets[s.n];
		unsigned char c = *p;
		if (c == '$' && p + 1 == end) {
			s.eol = true;
			break;
		}
		if (s.last_plus) {
			ok = false;	// only the last item may repeat
			break;
		}
		if (c == '[') {
			ok = simple_bracket(p + 1, end, ranges_ok, set, &p);
		} else if (c == '.') {
			memset(set, 1, 256);
			if ((syn & RE_DOT_NEWLINE) == 0)
				set[static_cast<unsigned char>('\n')] = 0;
			if ((syn & RE_DOT_NOT_NULL) != 0)
				set[0] = 0;
			p++;
		} else if (c == '\\') {
			if (p + 1 < end && p[1] != '\0' && strchr(".[]*+?^$\\/", p[1]) != nullptr) {
				memset(set, 0, 256);
				set[static_cast<unsigned char>(p[1])] = 1;
				p += 2;
			} else {
				ok = false;
			}
		} else if (c == '\0' || strchr("*+?{}()|]^$", c) != nullptr) {
			ok = false;
		} else {
			memset(set, 0, 256);
			set[c] = 1;
			p++;
		}
		if (!ok)
			break;
		s.n++;
		if (p < end && (*p == '*' || *p == '?' || *p == '{'))
			ok = false;
		else if (p < end && *p == '+') {
			s.last_plus = true;
			p++;
		}
	}
	if (!ok || s.n == 0) {
		free(sets);
		return nullptr;
	}
	if (trans != nullptr) {
		// a text byte matches when its folded form is in the set
		unsigned char by_byte[256];
		for (size_t i = 0; i < s.n; i++) {
			for (unsigned b = 0; b < 256; b++)
				by_byte[b] = sets[i][trans[b]];
			memcpy(sets[i], by_byte, 256);
		}
	}
	s.sets = sets;
	// the leading single bytes, for memchr/memmem to find the places to try
	s.lead_text = static_cast<char *>(emalloc(s.n + 1, "make_regexp", "lead_text"));
	while (s.lead < s.n && !(s.last_plus && s.lead + 1 == s.n)) {
		int only = -1, count = 0;
		for (unsigned b = 0; b < 256 && count < 2; b++)
			if (sets[s.lead][b]) {
				only = static_cast<int>(b);
				count++;
			}
		if (count != 1)
			break;
		s.lead_text[s.lead++] = static_cast<char>(only);
	}
	simple_re *r = static_cast<simple_re *>(emalloc(sizeof(simple_re), "make_regexp", "simple"));
	*r = s;
	return r;
}

// Whether the row fits at `at`; *match_end gets the end of the longest fit.
static inline bool simple_fits(const simple_re *s, const unsigned char *text, size_t at, size_t end,
			       size_t *match_end)
{
	size_t need = s->n;
	if (end - at < need)
		return false;
	for (size_t i = s->lead; i < need; i++)
		if (!s->sets[i][text[at + i]])
			return false;
	size_t e = at + need;
	if (s->last_plus) {
		const unsigned char *last = s->sets[need - 1];
		while (e < end && last[text[e]])
			e++;
	}
	if (s->eol && e != end)
		return false;
	*match_end = e;
	return true;
}

VORN_NOINLINE static int search_simple(compiled_regex *rp, const char *ctext, size_t start, size_t length, int flags)
{
	const simple_re *s = rp->simple;
	const unsigned char *text = reinterpret_cast<const unsigned char *>(ctext);
	const size_t end = start + length;
	size_t at, match_end = 0;
	bool found = false;
	if (s->bol) {
		// ^ holds only at the very beginning of the text
		at = 0;
		found = start == 0 && (flags & RE_NO_BOL) == 0
			&& length >= s->lead && memcmp(text, s->lead_text, s->lead) == 0
			&& simple_fits(s, text, 0, end, &match_end);
	} else if (s->eol && !s->last_plus) {
		// the row can only end at the end
		found = length >= s->n;
		at = end - s->n;
		found = found && memcmp(text + at, s->lead_text, s->lead) == 0
			&& simple_fits(s, text, at, end, &match_end);
	} else {
		at = start;
		while (at < end) {
			if (s->lead > 0) {
				const char *p = find_short(ctext + at, end - at, s->lead_text, s->lead);
				if (p == nullptr)
					break;
				at = static_cast<size_t>(p - ctext);
			} else {
				const unsigned char *first = s->sets[0];
				while (at < end && !first[text[at]])
					at++;
				if (at == end)
					break;
			}
			if (simple_fits(s, text, at, end, &match_end)) {
				found = true;
				break;
			}
			at++;
		}
	}
	if (!found)
		return -1;
	if ((flags & RE_NEED_START) != 0)
		set_whole_match(rp, static_cast<regoff_t>(at), static_cast<regoff_t>(match_end));
	return static_cast<int>(at);
}

// -1 when the DFA finds no match, 1 when it finds one, 0 when only the C
// library can tell. The text starts a line, so the DFA's reading of its
// first byte's context is exact.
static int dfa_search(dfa_matcher *d, char *text, size_t length)
{
	char *end = text + length;
	dfa_matcher *superset = dfa_get_superset(d);
	if (superset != nullptr && dfa_run(superset, text, end, true, nullptr, nullptr) == nullptr)
		return -1;
	bool backref = false;
	if (dfa_run(d, text, end, true, nullptr, &backref) == nullptr)
		return -1;
	return backref ? 0 : 1;
}

VORN_NOINLINE static int engine_search(compiled_regex *rp, char *text, size_t start, size_t length, int flags)
{
	if ((flags & RE_NO_BOL) != 0)
		rp->pat.not_bol = 1;
	int res = re_search(&rp->pat, text, static_cast<regoff_t>(start + length),
		static_cast<regoff_t>(start), static_cast<regoff_t>(length),
		(flags & RE_NEED_START) != 0 ? &rp->regs : nullptr);
	rp->pat.not_bol = 0;
	return res;
}

// A search that needs the position is refused at once when the DFA sees no
// match.
VORN_NOINLINE static int search_dfa(compiled_regex *rp, char *text, size_t length, int flags)
{
	int r = dfa_search(rp->dfareg, text, length);
	if (rp->dfa_first == -2)
		rp->dfa_first = static_cast<short>(dfa_first_byte(rp->dfareg));
	if (r < 0 || (r > 0 && (flags & RE_NEED_START) == 0))
		return r;
	return engine_search(rp, text, 0, length, flags);
}

// Most texts of a filter hold not even the byte a match starts with.
VORN_NOINLINE static int search_first_byte(compiled_regex *rp, char *text, size_t length, int flags)
{
	if (memchr(text, rp->dfa_first, length) == nullptr)
		return -1;
	return search_dfa(rp, text, length, flags);
}

// Each way of searching is a function of its own, so that this stays a
// dispatch that costs a few compares.
int regex_search(compiled_regex *rp, char *text, size_t start, size_t length, int flags)
{
	if (rp->fixed_text != nullptr)
		return search_fixed(rp, text, start, length, flags);
	if (rp->simple != nullptr)
		return search_simple(rp, text, start, length, flags);
	// A search that starts inside the text may see a word edge at its
	// first byte that the DFA cannot know of, so it goes to the C library.
	if (rp->dfareg != nullptr && start == 0 && (flags & RE_NO_BOL) == 0)
		return rp->dfa_first >= 0 ? search_first_byte(rp, text, length, flags) : search_dfa(rp, text, length, flags);
	return engine_search(rp, text, start, length, flags);
}

void regex_free(compiled_regex *rp)
{
	if (rp == nullptr)
		return;
	rp->pat.translate = nullptr; // the case table is shared
	regfree(&rp->pat);
	free(rp->regs.start);
	free(rp->regs.end);
	free(rp->fixed_text);
	simple_free(rp->simple);
	if (rp->dfareg != nullptr) {
		dfa_release(rp->dfareg);
		free(rp->dfareg);
	}
	free(rp);
}

// Compiled forms that dynamic regexps gave up when their text changed, so
// that a text coming back is not compiled again. Each form is owned either
// by one regexp node or by this table.
struct retired_regex {
	char *text;
	size_t len;
	compiled_regex *rp;
	bool icase;
};

enum { RETIRED_MAX = 32 };
static retired_regex retired[RETIRED_MAX];
static unsigned retired_next;

static void retire(compiled_regex *rp, const NODE *text, bool icase)
{
	if (rp == nullptr)
		return;
	retired_regex &r = retired[retired_next];
	retired_next = (retired_next + 1) % RETIRED_MAX;
	if (r.rp != nullptr) {
		regex_free(r.rp);
		free(r.text);
	}
	r.text = static_cast<char *>(emalloc(text->stlen + 1, "retire", "r.text"));
	memcpy(r.text, text->stptr, text->stlen);
	r.len = text->stlen;
	r.rp = rp;
	r.icase = icase;
}

static compiled_regex *compile_dynamic(NODE *t, int ic)
{
	const NODE *rt = t->re_text;
	for (retired_regex &r : retired) {
		if (r.rp != nullptr && r.icase == (ic != 0) && r.len == rt->stlen
		    && memcmp(r.text, rt->stptr, r.len) == 0) {
			compiled_regex *rp = r.rp;
			free(r.text);
			r = retired_regex();
			return rp;
		}
	}
	return make_regexp(rt->stptr, rt->stlen, ic != 0, t->re_cnt > 0, true);
}

static compiled_regex *re_update_dynamic(NODE *t, int ic);

// The constants first, in a few instructions: a pattern rule asks for every
// record.
compiled_regex *re_update(NODE *t)
{
	int ic = IGNORECASE ? 1 : 0;
	if (t->type == Node_regex) {
		vorn_assert((t->re_flags & CONSTANT) != 0);
		return t->re_reg[ic];
	}
	if (t->type == Node_val) {
		vorn_assert((t->flags & REGEX) != 0);
		return t->typed_re->re_reg[ic];
	}
	return re_update_dynamic(t, ic);
}

VORN_NOINLINE static compiled_regex *re_update_dynamic(NODE *t, int ic)
{

	// Dynamic: the compiled forms hold while the text is the same bytes.
	// Each case variant is compiled on first use only.
	NODE *t1 = force_string(t->re_exp);
	const bool fresh = t1 != t->re_exp; // a new text for a non-finite number
	NODE *rt = t->re_text;
	// A shared value is never changed in place, so the same node is the
	// same text.
	if (rt == t1 || (rt != nullptr && rt->stlen == t1->stlen && memcmp(rt->stptr, t1->stptr, t1->stlen) == 0)) {
		if (fresh)
			DEREF(t1);
		if (t->re_reg[ic] == nullptr)
			t->re_reg[ic] = compile_dynamic(t, ic);
		return t->re_reg[ic];
	}

	if (rt != nullptr) {
		retire(t->re_reg[0], rt, false);
		retire(t->re_reg[1], rt, true);
		DEREF(rt);
	}
	t->re_text = fresh ? t1 : dupnode(t1);
	t->re_reg[0] = t->re_reg[1] = nullptr;
	if (t->re_cnt > 0 && ++t->re_cnt > 10)
		t->re_cnt = 0;
	t->re_reg[ic] = compile_dynamic(t, ic);
	return t->re_reg[ic];
}

bool rs_matched_fixed_text(const char *text, size_t length, const compiled_regex *rp, const char *buffer)
{
	if (rp->has_meta)
		return false;
	return memcmp(buffer + rp->regs.start[0], text, length) == 0;
}

const char *regex_flags_to_string(unsigned long bits)
{
	static const flagtab syntax_flags[] = {
		{ 0x1, "RE_BACKSLASH_ESCAPE_IN_LISTS" },
		{ 0x2, "RE_BK_PLUS_QM" },
		{ 0x4, "RE_CHAR_CLASSES" },
		{ 0x8, "RE_CONTEXT_INDEP_ANCHORS" },
		{ 0x10, "RE_CONTEXT_INDEP_OPS" },
		{ 0x20, "RE_CONTEXT_INVALID_OPS" },
		{ 0x40, "RE_DOT_NEWLINE" },
		{ 0x80, "RE_DOT_NOT_NULL" },
		{ 0x100, "RE_HAT_LISTS_NOT_NEWLINE" },
		{ 0x200, "RE_INTERVALS" },
		{ 0x400, "RE_LIMITED_OPS" },
		{ 0x800, "RE_NEWLINE_ALT" },
		{ 0x1000, "RE_NO_BK_BRACES" },
		{ 0x2000, "RE_NO_BK_PARENS" },
		{ 0x4000, "RE_NO_BK_REFS" },
		{ 0x8000, "RE_NO_BK_VBAR" },
		{ 0x10000, "RE_NO_EMPTY_RANGES" },
		{ 0x20000, "RE_UNMATCHED_RIGHT_PAREN_ORD" },
		{ 0x40000, "RE_NO_POSIX_BACKTRACKING" },
		{ RE_NO_ZEP_OPS, "RE_NO_ZEP_OPS" },
		{ 0x200000, "RE_INVALID_INTERVAL_ORD" },
		{ 0x400000, "RE_ICASE" },
		{ 0x800000, "RE_CARET_ANCHORS_HERE" },
		{ 0x1000000, "RE_CONTEXT_INVALID_DUP" },
		{ 0x2000000, "RE_NO_SUB" },
		{ 0, nullptr },
	};
	if (bits == 0)
		return "RE_SYNTAX_EMACS";
	return genflags2str(static_cast<uint32_t>(bits), syntax_flags);
}

// ---------------------------------------------------------------- regexp nodes

NODE *make_regnode(NODETYPE kind, NODE *exp)
{
	vorn_assert(kind == Node_regex || kind == Node_dynregex);
	NODE *n = pop_free_node();
	memset(n, 0, sizeof(NODE));
	n->type = kind;
	n->re_cnt = 1;
	if (kind == Node_regex) {
		n->re_exp = exp;
		n->re_reg[0] = make_regexp(exp->stptr, exp->stlen, false, true, false);
		if (n->re_reg[0] == nullptr) {
			push_free_node(n);
			return nullptr;
		}
		n->re_reg[1] = make_regexp(exp->stptr, exp->stlen, true, true, false);
		if (n->re_reg[1] == nullptr) {
			regex_free(n->re_reg[0]);
			push_free_node(n);
			return nullptr;
		}
		n->re_flags |= CONSTANT;
	}
	return n;
}

NODE *make_typed_regex(char *text, size_t len)
{
	NODE *n = make_str_node(text, len, TEXT_ADOPTED);
	NODE *re = make_regnode(Node_regex, n);
	if (re == nullptr)
		fatal("could not make typed regex");
	NODE *n2 = make_string(n->stptr, len);
	n2->typed_re = re;
	n2->number = 0;
	n2->flags = MALLOC | STRCUR | NUMCUR | REGEX;
	return n2;
}
