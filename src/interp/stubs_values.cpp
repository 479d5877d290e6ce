// Temporary stubs (helper "values") for interpreter, built-in and format
// functions not landed yet; the real definitions override these weak ones.
// format_val_with here is the interim number formatter: it checks that the
// format is one plain conversion before snprintf sees it. Delete each stub
// once its owner lands.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "builtin.h"
#include "format.h"
#include "../values/msg.h"

#define WEAK __attribute__((weak))

WEAK bool is_nonfinite(const NODE *n)
{
	return (n->flags & MPZN) == 0 && (n->flags & MPFN) == 0 && !std::isfinite(n->number);
}

WEAK const char *format_nonfinite(const NODE *n, int letter)
{
	if (!is_nonfinite(n))
		return nullptr;
	bool neg = std::signbit(n->number);
	bool upper = letter >= 'A' && letter <= 'Z';
	if (std::isnan(n->number))
		return neg ? (upper ? "-NAN" : "-nan") : (upper ? "+NAN" : "+nan");
	return neg ? (upper ? "-INF" : "-inf") : (upper ? "+INF" : "+inf");
}

// Checks `fmt` is literal text with exactly one conversion of the forms
// %[ +-#0']*[width][.prec](e|E|f|F|g|G|a|A|d|i) and rebuilds that one
// conversion into `spec` (with "ll" for d and i). Literal text goes to
// `pre` and `post`; "%%" is a literal percent.
static bool split_number_format(const char *fmt, size_t len, std::string &pre, std::string &spec,
				std::string &post, char &conv)
{
	std::string *lit = &pre;
	bool seen = false;
	for (size_t i = 0; i < len;) {
		char c = fmt[i];
		if (c == '\0')
			return false;
		if (c != '%') {
			*lit += c;
			i++;
			continue;
		}
		if (i + 1 < len && fmt[i + 1] == '%') {
			*lit += '%';
			i += 2;
			continue;
		}
		if (seen)
			return false;
		seen = true;
		spec = "%";
		i++;
		while (i < len && strchr(" +-#0'", fmt[i]) != nullptr && fmt[i] != '\0')
			spec += fmt[i++];
		int digits = 0;
		while (i < len && fmt[i] >= '0' && fmt[i] <= '9' && digits < 4) {
			spec += fmt[i++];
			digits++;
		}
		if (i < len && fmt[i] >= '0' && fmt[i] <= '9')
			return false;
		if (i < len && fmt[i] == '.') {
			spec += fmt[i++];
			digits = 0;
			while (i < len && fmt[i] >= '0' && fmt[i] <= '9' && digits < 4) {
				spec += fmt[i++];
				digits++;
			}
			if (i < len && fmt[i] >= '0' && fmt[i] <= '9')
				return false;
		}
		if (i >= len || strchr("eEfFgGaAdi", fmt[i]) == nullptr || fmt[i] == '\0')
			return false;
		conv = fmt[i++];
		if (conv == 'd' || conv == 'i')
			spec += "ll";
		spec += conv;
		lit = &post;
	}
	return seen;
}

WEAK NODE *format_val_with(const char *fmt, size_t len, NODE *n)
{
	std::string pre, spec, post;
	char conv = 'g';
	if (!split_number_format(fmt, len, pre, spec, post, conv)) {
		pre.clear();
		post.clear();
		spec = "%.6g";
		conv = 'g';
	}
	double d = n->number;
	std::string body;
	const char *nf = format_nonfinite(n, conv);
	if (nf != nullptr) {
		body = nf;
	} else {
		char small[64];
		int r;
		long long iv = 0;
		bool integral = conv == 'd' || conv == 'i';
		if (integral)
			iv = static_cast<long long>(double_to_int64(double_to_integer(d)));
		// spec was rebuilt from checked pieces above, never user text as is
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
		r = integral ? snprintf(small, sizeof(small), spec.c_str(), iv)
			     : snprintf(small, sizeof(small), spec.c_str(), d);
		if (r >= 0 && static_cast<size_t>(r) < sizeof(small)) {
			body.assign(small, static_cast<size_t>(r));
		} else if (r >= 0) {
			body.resize(static_cast<size_t>(r) + 1);
			r = integral ? snprintf(&body[0], body.size(), spec.c_str(), iv)
				     : snprintf(&body[0], body.size(), spec.c_str(), d);
			body.resize(static_cast<size_t>(r));
		}
#pragma GCC diagnostic pop
	}
	std::string out = pre + body + post;
	return make_string(out.data(), out.size());
}
