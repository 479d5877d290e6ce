// fuzz_format.cpp: format_tree on any format and arguments.
//
// The fuzz input is the format up to the first NUL byte, then the arguments
// separated by NUL bytes: one that starts with '#' is the number its text
// after the '#' reads as, 'Z' a big integer and 'F' a big float of -M (the
// text after the letter in any base the libraries read, else 0; a float
// past 2^100000 counts as 0 too), any other a string that came from input
// (so it may still look like a number). A
// fatal error is an answer like any other; a crash or a sanitizer report is
// a finding.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "child.h"
#include "awk.h"
#include "bignum/mpfr.h"
#include "interp/eval.h"
#include "interp/format.h"
#include "interp/interpret.h"
#include "values/msg.h"
#include "values/node.h"
#include "values/vars.h"

namespace {

const size_t request_limit = size_t(256) << 20;

NODE *make_var(const char *name, NODE *value)
{
	NODE *v = get_zeroed_node();
	v->type = Node_var;
	v->vname = estrdup(name, strlen(name));
	v->value = value;
	return v;
}

NODE *text_value(const char *s, size_t len)
{
	return make_string(s, len);
}

// The libraries allocate through the wrappers, as under -M.
void *gmp_alloc(size_t n)
{
	return emalloc(n, "gmp_alloc", "gmp");
}

void *gmp_realloc(void *p, size_t, size_t n)
{
	return erealloc(p, n, "gmp_realloc", "gmp");
}

void gmp_free(void *p, size_t)
{
	free(p);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	setenv("LC_ALL", "C", 1);
	program_name = "vorn";
	stderr = fopen("/dev/null", "w");
	alloc_request_limit = request_limit;
	mp_set_memory_functions(gmp_alloc, gmp_realloc, gmp_free);
	init_null_string();
	CONVFMT_node = make_var("CONVFMT", text_value("%.6g", 4));
	OFMT_node = make_var("OFMT", text_value("%.6g", 4));
	LINT_node = make_var("LINT", make_number_node(0));
	ERRNO_node = make_var("ERRNO", dupnode(Nnull_string));
	OFS_node = make_var("OFS", text_value(" ", 1));
	ORS_node = make_var("ORS", text_value("\n", 1));
	set_OFS();
	set_ORS();
	set_CONVFMT();
	set_OFMT();
	interpreter_init();
	arm_fatal_trap();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	const char *p = reinterpret_cast<const char *>(data), *end = p + size;
	const char *nul = static_cast<const char *>(memchr(p, '\0', size));
	std::string fmt(p, nul != nullptr ? nul : end);

	// the format value itself comes first
	std::vector<NODE *> args = {text_value(fmt.data(), fmt.size())};
	for (const char *a = nul != nullptr ? nul + 1 : end; a < end && args.size() < 65;) {
		const char *e = static_cast<const char *>(memchr(a, '\0', static_cast<size_t>(end - a)));
		if (e == nullptr)
			e = end;
		std::string digits(a < e ? a + 1 : e, e);
		if (e > a && *a == '#') {
			args.push_back(make_number_node(strtod(digits.c_str(), nullptr)));
		} else if (e > a && *a == 'Z') {
			NODE *z = mpg_new_node(MPZN);
			if (mpz_set_str(z->mpg_i, digits.c_str(), 0) != 0)
				mpz_set_ui(z->mpg_i, 0);
			args.push_back(z);
		} else if (e > a && *a == 'F') {
			NODE *f = mpg_new_node(MPFN);
			// an exponent past 100,000 bits makes every %d of it print
			// tens of thousands of digits and more: work, not a finding
			if (mpfr_set_str(f->mpg_numbr, digits.c_str(), 0, MPFR_RNDN) != 0
			    || (mpfr_regular_p(f->mpg_numbr) && mpfr_get_exp(f->mpg_numbr) > 100000))
				mpfr_set_ui(f->mpg_numbr, 0, MPFR_RNDN);
			args.push_back(f);
		} else {
			NODE *s = text_value(a, static_cast<size_t>(e - a));
			s->flags |= USER_INPUT;
			args.push_back(s);
		}
		a = e + 1;
	}

	try {
		NODE *r = format_tree(fmt.data(), fmt.size(), args.data(), static_cast<long>(args.size()));
		unref(r);
	} catch (const fatal_unwind &) {
	}
	for (NODE *a : args)
		unref(a);
	return 0;
}
