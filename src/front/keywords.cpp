// keywords.cpp: the constant, sorted table of reserved words and built-ins.
#include "front/keywords.h"

#include <cstdio>
#include <cstring>

#include "front/tokens.h"
#include "interp/builtin.h"
#include "bignum/mpfr.h"
#include "values/msg.h"
#include "values/symbol.h"

// Maps words of the language to their tokens, opcodes, flags and handler functions. Lookups run a
// binary search over the sorted table and then drop rows that the current mode refuses, so a
// refused word looks the same as an unknown one. The built-in helpers go through that lookup and
// read argument counts or handlers from the row it finds. keyword_warned runs parallel to the
// table and remembers which remarks were already given. A(n) sets bit n, so one flags word can
// hold several permitted argument counts.
#define A(n) (1u << (n))
// Fills a handler column that has no function. For gensub, gsub and sub both columns are empty,
// and builtin_by_name supplies do_sub instead.
#define NONE nullptr

// Sorted by name in byte order; keyword_index depends on it.
const keyword_entry keyword_table[KEYWORD_COUNT] = {
{"BEGIN",	Op_rule,	KW_BEGIN,	0,	NONE,	NONE},
{"BEGINFILE",	Op_rule,	KW_BEGINFILE,	EXTENSION,	NONE,	NONE},
{"END",		Op_rule,	KW_END,		0,	NONE,	NONE},
{"ENDFILE",	Op_rule,	KW_ENDFILE,	EXTENSION,	NONE,	NONE},
{"and",		Op_builtin,	BUILTIN,	EXTENSION,	do_and,	do_mp_and},
{"asort",	Op_builtin,	BUILTIN,	A(1)|A(2)|A(3)|EXTENSION,	do_asort,	NONE},
{"asorti",	Op_builtin,	BUILTIN,	A(1)|A(2)|A(3)|EXTENSION,	do_asorti,	NONE},
{"atan2",	Op_builtin,	BUILTIN,	A(2)|NOT_OLD,	do_atan2,	do_mp_atan2},
{"bindtextdomain", Op_builtin,	BUILTIN,	A(1)|A(2)|EXTENSION,	do_bindtextdomain,	NONE},
{"break",	Op_K_break,	KW_BREAK,	0,	NONE,	NONE},
{"case",	Op_K_case,	KW_CASE,	EXTENSION,	NONE,	NONE},
{"close",	Op_builtin,	BUILTIN,	A(1)|A(2)|NOT_OLD,	do_close,	NONE},
{"compl",	Op_builtin,	BUILTIN,	A(1)|EXTENSION,	do_compl,	do_mp_compl},
{"continue",	Op_K_continue,	KW_CONTINUE,	0,	NONE,	NONE},
{"cos",		Op_builtin,	BUILTIN,	A(1)|NOT_OLD,	do_cos,	do_mp_cos},
{"dcgettext",	Op_builtin,	BUILTIN,	A(1)|A(2)|A(3)|EXTENSION,	do_dcgettext,	NONE},
// the handler needs at least three arguments
{"dcngettext",	Op_builtin,	BUILTIN,	A(3)|A(4)|A(5)|EXTENSION,	do_dcngettext,	NONE},
{"default",	Op_K_default,	KW_DEFAULT,	EXTENSION,	NONE,	NONE},
{"delete",	Op_K_delete,	KW_DELETE,	NOT_OLD,	NONE,	NONE},
{"do",		Op_K_do,	KW_DO,		NOT_OLD|BREAK_ALLOWED|CONTINUE_ALLOWED,	NONE,	NONE},
{"else",	Op_K_else,	KW_ELSE,	0,	NONE,	NONE},
{"eval",	Op_symbol,	KW_EVAL,	0,	NONE,	NONE},
{"exit",	Op_K_exit,	KW_EXIT,	0,	NONE,	NONE},
{"exp",		Op_builtin,	BUILTIN,	A(1),	do_exp,	do_mp_exp},
{"fflush",	Op_builtin,	BUILTIN,	A(0)|A(1),	do_fflush,	NONE},
{"for",		Op_K_for,	KW_FOR,		BREAK_ALLOWED|CONTINUE_ALLOWED,	NONE,	NONE},
{"func",	Op_func,	KW_FUNCTION,	NOT_OLD|NOT_POSIX,	NONE,	NONE},
{"function",	Op_func,	KW_FUNCTION,	NOT_OLD,	NONE,	NONE},
{"gensub",	Op_sub_builtin,	BUILTIN,	A(3)|A(4)|EXTENSION,	NONE,	NONE},
{"getline",	Op_K_getline_redir, KW_GETLINE,	NOT_OLD,	NONE,	NONE},
{"gsub",	Op_sub_builtin,	BUILTIN,	A(2)|A(3)|NOT_OLD,	NONE,	NONE},
{"if",		Op_K_if,	KW_IF,		0,	NONE,	NONE},
{"in",		Op_symbol,	KW_IN,		0,	NONE,	NONE},
{"include",	Op_symbol,	KW_INCLUDE,	EXTENSION,	NONE,	NONE},
{"index",	Op_builtin,	BUILTIN,	A(2),	do_index,	NONE},
{"int",		Op_builtin,	BUILTIN,	A(1),	do_int,	do_mp_int},
{"isarray",	Op_builtin,	BUILTIN,	A(1)|EXTENSION,	do_isarray,	NONE},
{"length",	Op_builtin,	KW_LENGTH,	A(0)|A(1),	do_length,	NONE},
{"load",	Op_symbol,	KW_LOAD,	EXTENSION,	NONE,	NONE},
{"log",		Op_builtin,	BUILTIN,	A(1),	do_log,	do_mp_log},
{"lshift",	Op_builtin,	BUILTIN,	A(2)|EXTENSION,	do_lshift,	do_mp_lshift},
{"match",	Op_builtin,	BUILTIN,	A(2)|A(3)|NOT_OLD,	do_match,	NONE},
{"mktime",	Op_builtin,	BUILTIN,	A(1)|A(2)|EXTENSION,	do_mktime,	NONE},
{"namespace",	Op_symbol,	KW_NAMESPACE,	EXTENSION,	NONE,	NONE},
{"next",	Op_K_next,	KW_NEXT,	0,	NONE,	NONE},
{"nextfile",	Op_K_nextfile,	KW_NEXTFILE,	0,	NONE,	NONE},
{"or",		Op_builtin,	BUILTIN,	EXTENSION,	do_or,	do_mp_or},
{"patsplit",	Op_builtin,	BUILTIN,	A(2)|A(3)|A(4)|EXTENSION,	do_patsplit,	NONE},
{"print",	Op_K_print,	KW_PRINT,	0,	NONE,	NONE},
{"printf",	Op_K_printf,	KW_PRINTF,	0,	NONE,	NONE},
{"rand",	Op_builtin,	BUILTIN,	A(0)|NOT_OLD,	do_rand,	do_mp_rand},
{"return",	Op_K_return,	KW_RETURN,	NOT_OLD,	NONE,	NONE},
{"rshift",	Op_builtin,	BUILTIN,	A(2)|EXTENSION,	do_rshift,	do_mp_rshift},
{"sin",		Op_builtin,	BUILTIN,	A(1)|NOT_OLD,	do_sin,	do_mp_sin},
{"split",	Op_builtin,	BUILTIN,	A(2)|A(3)|A(4),	do_split,	NONE},
{"sprintf",	Op_builtin,	BUILTIN,	0,	do_sprintf,	NONE},
{"sqrt",	Op_builtin,	BUILTIN,	A(1),	do_sqrt,	do_mp_sqrt},
{"srand",	Op_builtin,	BUILTIN,	A(0)|A(1)|NOT_OLD,	do_srand,	do_mp_srand},
{"strftime",	Op_builtin,	BUILTIN,	A(0)|A(1)|A(2)|A(3)|EXTENSION,	do_strftime,	NONE},
{"strtonum",	Op_builtin,	BUILTIN,	A(1)|EXTENSION,	do_strtonum,	do_mp_strtonum},
{"sub",		Op_sub_builtin,	BUILTIN,	A(2)|A(3)|NOT_OLD,	NONE,	NONE},
{"substr",	Op_builtin,	BUILTIN,	A(2)|A(3),	do_substr,	NONE},
{"switch",	Op_K_switch,	KW_SWITCH,	EXTENSION|BREAK_ALLOWED,	NONE,	NONE},
{"system",	Op_builtin,	BUILTIN,	A(1)|NOT_OLD,	do_system,	NONE},
{"systime",	Op_builtin,	BUILTIN,	A(0)|EXTENSION,	do_systime,	NONE},
{"tolower",	Op_builtin,	BUILTIN,	A(1)|NOT_OLD,	do_tolower,	NONE},
{"toupper",	Op_builtin,	BUILTIN,	A(1)|NOT_OLD,	do_toupper,	NONE},
{"typeof",	Op_builtin,	BUILTIN,	A(1)|A(2)|EXTENSION,	do_typeof,	NONE},
{"while",	Op_K_while,	KW_WHILE,	BREAK_ALLOWED|CONTINUE_ALLOWED,	NONE,	NONE},
{"xor",		Op_builtin,	BUILTIN,	EXTENSION,	do_xor,	do_mp_xor},
};

// Same index as keyword_table. Each element collects the flag bits whose remark was already
// printed for that word.
uint32_t keyword_warned[KEYWORD_COUNT];

// Builds the set of row flags that make a word unavailable. Under do_posix alone "func" is
// refused, while rows marked EXTENSION are still found.
uint32_t keyword_refusal_mask()
{
	uint32_t mask = 0;
	if (do_traditional())
		mask |= EXTENSION;
	if (do_posix())
		mask |= NOT_POSIX;
	return mask;
}

int keyword_index_masked(const char *word, uint32_t refuse)
{
	// Both bounds are inclusive, so an unknown word ends the loop with low above high. An empty
	// word compares below every name and moves high down to -1.
	int low = 0, high = KEYWORD_COUNT - 1;
	while (low <= high) {
		int mid = (low + high) / 2;
		const char *name = keyword_table[mid].name;
		// first bytes as signed chars, then the whole texts
		int c = static_cast<signed char>(word[0]) - static_cast<signed char>(name[0]);
		if (c == 0)
			c = strcmp(word, name);
		if (c == 0) {
			// Names in the table are unique, so a refused match ends the search at once.
			if ((keyword_table[mid].flags & refuse) != 0)
				return -1;
			return mid;
		}
		if (c < 0)
			high = mid - 1;
		else
			low = mid + 1;
	}
	return -1;
}

int keyword_index(const char *word)
{
	return keyword_index_masked(word, keyword_refusal_mask());
}

static bool is_builtin_row(const keyword_entry &k)
{
	// length has a token of its own, yet it is a function with a handler, so testing for BUILTIN
	// alone would miss it.
	return k.token == BUILTIN || k.token == KW_LENGTH;
}

bool builtin_accepts_count(const char *name, long count)
{
	// Table names carry no namespace, so the five bytes of "awk::" are skipped before the search.
	if (strncmp(name, "awk::", 5) == 0)
		name += 5;
	int idx = keyword_index(name);
	if (idx < 0)
		return false;
	uint32_t counts = keyword_table[idx].flags & A_ARGS_MASK;
	// No count bits means no limit, as for sprintf or xor. Otherwise the bit for count must be
	// set: substr has A(2)|A(3), which is 4+8=12, so 2 arguments (bit 4) pass and 4 arguments (bit
	// 16) fail. The range test comes first because shifting by a negative or too large count is
	// undefined.
	return counts == 0 || (count >= 0 && count < 8 && (counts & (1u << count)) != 0);
}

builtin_func_t builtin_by_name(const char *name)
{
	if (strncmp(name, "awk::", 5) == 0)
		name += 5;
	int idx = keyword_index(name);
	if (idx < 0)
		return nullptr;
	const keyword_entry &k = keyword_table[idx];
	if (!is_builtin_row(k))
		return nullptr;
	// Tested before the handler columns, which are empty in these rows. All three names therefore
	// share do_sub.
	if (k.opcode == Op_sub_builtin)
		return do_sub;
	// A row without an arbitrary precision version, such as index, uses its ordinary handler in
	// this mode too.
	if (do_mpfr() && k.mp_handler != nullptr)
		return k.mp_handler;
	return k.handler;
}

// Finds the first row holding the handler in either column, so both versions of a function give
// the same name. do_sub stands in no row and yields nullptr. Pass a real handler: a null one would
// match the first row, whose columns are both empty.
const char *builtin_name(builtin_func_t handler, bool prefix)
{
	// Shared by all calls: a prefixed result lasts only until the next prefixed one, so copy it to
	// keep it. Unprefixed results point into the table and stay valid.
	static char buf[64];
	for (const keyword_entry &k : keyword_table) {
		if (k.handler != handler && k.mp_handler != handler)
			continue;
		if (prefix && (k.flags & EXTENSION) != 0) {
			snprintf(buf, sizeof buf, "awk::%s", k.name);
			return buf;
		}
		return k.name;
	}
	return nullptr;
}

void install_builtin_names()
{
	// Uses the same mask as keyword_index, so a built-in refused in this mode is not installed as
	// a function name either.
	uint32_t refuse = keyword_refusal_mask();
	for (const keyword_entry &k : keyword_table) {
		if (is_builtin_row(k) && (k.flags & refuse) == 0)
			install_by_name(const_cast<char *>(k.name), Node_builtin_func);
	}
}

// Gives each kind of remark at most once per word. idx must be a valid row, so a -1 from the
// lookup has to be handled before the call. A bit is set only when its remark is printed, so one
// held back while lint is off can still appear later.
void keyword_remarks(int idx)
{
	const keyword_entry &k = keyword_table[idx];
	uint32_t &warned = keyword_warned[idx];
	if (do_lint()) {
		if ((k.flags & EXTENSION) != 0 && (warned & EXTENSION) == 0) {
			lintwarn("`%s' is a vorn extension", k.name);
			warned |= EXTENSION;
		}
		if ((k.flags & NOT_POSIX) != 0 && (warned & NOT_POSIX) == 0) {
			lintwarn("POSIX does not allow `%s'", k.name);
			warned |= NOT_POSIX;
		}
	}
	// Independent of do_lint: with both on, "func" draws the POSIX remark above and this one as
	// well.
	if (do_lint_old() && (k.flags & NOT_OLD) != 0 && (warned & NOT_OLD) == 0) {
		warning("`%s' is not supported in old awk", k.name);
		warned |= NOT_OLD;
	}
}
