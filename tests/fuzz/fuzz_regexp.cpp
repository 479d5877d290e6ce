// fuzz_regexp.cpp: make_regexp and regex_search on any pattern and text.
//
// The fuzz input is one byte of settings, the pattern up to the first NUL
// byte, and the text after it. The settings byte: bits 0-1 the syntax (the
// default, --posix, --traditional, --re-interval), bit 2 the case-folded
// variant, bit 3 RE_NO_BOL, bit 4 RE_NEED_START, bits 5-7 the start offset.
//
// Each pattern is compiled with the DFA and without it; both searches must
// agree with the C library's own search on the same pattern buffer (the
// answer, and the whole match when the position is asked for). A DFA that
// refuses a pattern the C library accepted is a finding too.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "child.h"
#include "awk.h"
#include "interp/eval.h"
#include "regex/re.h"
#include "regex/re_size.h"
#include "values/msg.h"
#include "values/vars.h"

namespace {

[[noreturn]] void finding(const char *what, const std::string &pat, const std::string &text, int flags,
			  long got, long want)
{
	fprintf(stderr, "==== regexp finding: %s\n==== pattern (%zu bytes): ", what, pat.size());
	fwrite(pat.data(), 1, pat.size(), stderr);
	fprintf(stderr, "\n==== text (%zu bytes): ", text.size());
	fwrite(text.data(), 1, text.size(), stderr);
	fprintf(stderr, "\n==== flags %d: got %ld, the C library %ld\n", flags, got, want);
	abort();
}

compiled_regex *compile(const std::string &pat, bool icase, bool dfa)
{
	try {
		return make_regexp(pat.data(), pat.size(), icase, dfa, false);
	} catch (const fatal_unwind &) {
		return nullptr;
	}
}

// The C library's answer on the same pattern buffer, with its registers.
long library_search(compiled_regex *rp, char *text, size_t start, size_t length, int flags, re_registers *regs)
{
	rp->pat.not_bol = (flags & RE_NO_BOL) != 0;
	regoff_t r = re_search(&rp->pat, text, static_cast<regoff_t>(start + length), static_cast<regoff_t>(start),
			       static_cast<regoff_t>(length), regs);
	rp->pat.not_bol = 0;
	return r;
}

void check(compiled_regex *rp, const char *which, const std::string &pat, const std::string &text,
	   size_t start, int flags)
{
	// one writable byte past the text, as the callers give
	std::string a = text + '\0', b = text + '\0';
	size_t length = text.size() - start;
	long got = regex_search(rp, a.data(), start, length, flags);
	re_registers regs = {};
	long want = library_search(rp, b.data(), start, length, flags, (flags & RE_NEED_START) != 0 ? &regs : nullptr);
	if (a != b)
		finding("the search changed the text", pat, text, flags, got, want);
	if (want == -2) {
		free(regs.start);
		free(regs.end);
		return;
	}
	if ((got >= 0) != (want >= 0))
		finding(which, pat, text, flags, got, want);
	if ((flags & RE_NEED_START) != 0 && want >= 0) {
		if (got != want)
			finding(which, pat, text, flags, got, want);
		if (subpat_start(rp, 0) != regs.start[0] || subpat_end(rp, 0) != regs.end[0])
			finding("the whole match differs", pat, text, flags, subpat_end(rp, 0), regs.end[0]);
	}
	free(regs.start);
	free(regs.end);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	setenv("LC_ALL", "C", 1);
	program_name = "vorn";
	// vorn's messages go nowhere; the fuzzer and the sanitizers write on
	// descriptor 2 themselves.
	stderr = fopen("/dev/null", "w");
	init_casefold_table();
	// the sanitizers make big patterns slow to compile; the limit itself is
	// tested in the case tables
	regex_cost_limit /= 8;
	arm_fatal_trap();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < 1)
		return 0;
	unsigned setting = data[0];
	const char *rest = reinterpret_cast<const char *>(data) + 1;
	size_t n = size - 1;
	const char *nul = static_cast<const char *>(memchr(rest, '\0', n));
	size_t plen = nul != nullptr ? static_cast<size_t>(nul - rest) : n;
	std::string pat(rest, plen);
	std::string text = nul != nullptr ? std::string(nul + 1, n - plen - 1) : std::string();

	static const uint32_t modes[4] = {0, OPT_POSIX | OPT_TRADITIONAL, OPT_TRADITIONAL, OPT_RE_INTERVAL};
	option_flags = modes[setting & 3];
	set_regex_syntax();
	bool icase = (setting & 4) != 0;
	int flags = ((setting & 8) != 0 ? RE_NO_BOL : 0) | ((setting & 16) != 0 ? RE_NEED_START : 0);
	size_t start = setting >> 5;
	if (start > text.size())
		start = text.size();

	compiled_regex *plain = compile(pat, icase, false);
	if (plain == nullptr)
		return 0;
	compiled_regex *with_dfa = compile(pat, icase, true);
	if (with_dfa == nullptr)
		finding("the DFA refused a pattern the C library accepted", pat, text, flags, 0, 0);

	check(plain, "without the DFA", pat, text, start, flags);
	check(with_dfa, "with the DFA", pat, text, start, flags);
	regex_free(plain);
	regex_free(with_dfa);
	return 0;
}
