// Temporary weak stubs so the front end links before the built-ins land;
// each real definition overrides its stub. Delete once all have landed.
#include "../awk.h"
#include "builtin.h"
#include "../values/msg.h"

__attribute__((weak)) NODE *do_and(int)
{
	fatal("do_and: not implemented");
}

__attribute__((weak)) NODE *do_atan2(int)
{
	fatal("do_atan2: not implemented");
}

__attribute__((weak)) NODE *do_bindtextdomain(int)
{
	fatal("do_bindtextdomain: not implemented");
}

__attribute__((weak)) NODE *do_compl(int)
{
	fatal("do_compl: not implemented");
}

__attribute__((weak)) NODE *do_cos(int)
{
	fatal("do_cos: not implemented");
}

__attribute__((weak)) NODE *do_dcgettext(int)
{
	fatal("do_dcgettext: not implemented");
}

__attribute__((weak)) NODE *do_dcngettext(int)
{
	fatal("do_dcngettext: not implemented");
}

__attribute__((weak)) NODE *do_exp(int)
{
	fatal("do_exp: not implemented");
}

__attribute__((weak)) NODE *do_int(int)
{
	fatal("do_int: not implemented");
}

__attribute__((weak)) NODE *do_isarray(int)
{
	fatal("do_isarray: not implemented");
}

__attribute__((weak)) NODE *do_length(int)
{
	fatal("do_length: not implemented");
}

__attribute__((weak)) NODE *do_log(int)
{
	fatal("do_log: not implemented");
}

__attribute__((weak)) NODE *do_lshift(int)
{
	fatal("do_lshift: not implemented");
}

__attribute__((weak)) NODE *do_mktime(int)
{
	fatal("do_mktime: not implemented");
}

__attribute__((weak)) NODE *do_or(int)
{
	fatal("do_or: not implemented");
}

__attribute__((weak)) NODE *do_patsplit(int)
{
	fatal("do_patsplit: not implemented");
}

__attribute__((weak)) NODE *do_rand(int)
{
	fatal("do_rand: not implemented");
}

__attribute__((weak)) NODE *do_rshift(int)
{
	fatal("do_rshift: not implemented");
}

__attribute__((weak)) NODE *do_sin(int)
{
	fatal("do_sin: not implemented");
}

__attribute__((weak)) NODE *do_split(int)
{
	fatal("do_split: not implemented");
}

__attribute__((weak)) NODE *do_sqrt(int)
{
	fatal("do_sqrt: not implemented");
}

__attribute__((weak)) NODE *do_srand(int)
{
	fatal("do_srand: not implemented");
}

__attribute__((weak)) NODE *do_strftime(int)
{
	fatal("do_strftime: not implemented");
}

__attribute__((weak)) NODE *do_strtonum(int)
{
	fatal("do_strtonum: not implemented");
}

__attribute__((weak)) NODE *do_substr(int)
{
	fatal("do_substr: not implemented");
}

__attribute__((weak)) NODE *do_system(int)
{
	fatal("do_system: not implemented");
}

__attribute__((weak)) NODE *do_systime(int)
{
	fatal("do_systime: not implemented");
}

__attribute__((weak)) NODE *do_tolower(int)
{
	fatal("do_tolower: not implemented");
}

__attribute__((weak)) NODE *do_toupper(int)
{
	fatal("do_toupper: not implemented");
}

__attribute__((weak)) NODE *do_typeof(int)
{
	fatal("do_typeof: not implemented");
}

__attribute__((weak)) NODE *do_xor(int)
{
	fatal("do_xor: not implemented");
}

__attribute__((weak)) double parse_nondecimal(const char *str, size_t len, char **end)
{
	double v = 0;
	size_t i = 0;
	if (len >= 2 && str[0] == '0' && (str[1] == 'x' || str[1] == 'X')) {
		for (i = 2; i < len; i++) {
			char c = str[i];
			int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
				: c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
			if (d < 0)
				break;
			v = v * 16 + d;
		}
	} else if (len > 0 && str[0] == '0') {
		for (i = 0; i < len && str[i] >= '0' && str[i] <= '9'; i++) {
			if (str[i] >= '8')
				return strtod(str, end);
			v = v * 8 + (str[i] - '0');
		}
	} else {
		return strtod(str, end);
	}
	if (end != nullptr)
		*end = const_cast<char *>(str + i);
	return v;
}
