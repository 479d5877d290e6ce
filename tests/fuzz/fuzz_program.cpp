// fuzz_program.cpp: an AWK program and its input.
//
// The fuzz input is one byte of options, the program text up to the first
// NUL byte, and the input text after it. Each input runs twice, each time in
// a fresh child (child.h): once through the plain loop and once through the
// hooked loop (a pre-hook that lets every instruction through), in sandbox
// mode, under the fatal trap, with a budget of calls and backward jumps and
// the output in memory. A crash, a sanitizer report, or two runs that
// disagree while the plain loop agrees with itself is a finding.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "child.h"
#include "awk.h"
#include "driver/main.h"
#include "interp/interpret.h"
#include "regex/re_size.h"
#include "values/msg.h"

namespace {

const long run_units = 20000;                     // calls and backward jumps
const size_t request_limit = size_t(256) << 20;   // largest single allocation
const size_t memory_allowance = size_t(1) << 30;  // resident memory of one run

std::string scratch_dir;

int let_through(INSTRUCTION **)
{
	return 1;
}

std::vector<std::string> option_words(unsigned char o)
{
	std::vector<std::string> w = {"vorn", "--sandbox"};
	switch (o & 3) {
	case 2: w.push_back("--posix"); break;
	case 3: w.push_back("--traditional"); break;
	default: break;
	}
	if (o & 0x04)
		w.push_back("--lint");
	if (o & 0x08)
		w.push_back("--re-interval");
	if (o & 0x10)
		w.push_back("--non-decimal-data");
	if (o & 0x20)
		w.push_back("--no-optimize");
	if (o & 0x40)
		w.push_back("--dump-variables=/dev/null");
	if (o & 0x80)
		w.push_back("--bignum");
	return w;
}

[[noreturn]] void run_vorn(const std::string &program, unsigned char options, bool hooked)
{
	if (chdir(scratch_dir.c_str()) != 0)
		_exit(0);
	alloc_request_limit = request_limit;
	regex_cost_limit /= 8;
	run_budget = run_units;
	if (hooked)
		add_exec_hook(let_through, nullptr);

	std::vector<std::string> words = option_words(options);
	words.push_back("--");
	words.push_back(program);
	std::vector<char *> argv;
	for (std::string &w : words)
		argv.push_back(w.data());
	argv.push_back(nullptr);

	arm_fatal_trap();
	try {
		vorn_main(static_cast<int>(words.size()), argv.data());
	} catch (const fatal_unwind &u) {
		exit(u.status);
	}
	exit(0);
}

child_result run(const std::string &program, const std::string &input, unsigned char options, bool hooked)
{
	return run_in_child(input, memory_allowance, [&] { run_vorn(program, options, hooked); });
}

bool same(const child_result &a, const child_result &b)
{
	return a.kind == b.kind && a.status == b.status && a.out == b.out && a.err == b.err;
}

// The two loops grow strings differently (the plain one appends in place
// with room to spare), so a run that reached the allocation limit may stop
// at another request in the other loop.
bool allocation_failed(const child_result &r)
{
	return r.err.find(" bytes of memory (") != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	char tmpl[] = "/tmp/vorn-fuzz-XXXXXX";
	if (mkdtemp(tmpl) == nullptr) {
		perror("mkdtemp");
		exit(1);
	}
	scratch_dir = tmpl;
	setenv("LC_ALL", "C", 1);
	setenv("TZ", "UTC", 1);
	unsetenv("POSIXLY_CORRECT");
	unsetenv("AWKPATH");
	unsetenv("AWKLIBPATH");
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < 2)
		return 0;
	const char *text = reinterpret_cast<const char *>(data) + 1;
	size_t rest = size - 1;
	const char *nul = static_cast<const char *>(memchr(text, '\0', rest));
	size_t plen = nul != nullptr ? static_cast<size_t>(nul - text) : rest;
	if (plen == 0)
		return 0;
	std::string program(text, plen);
	std::string input = nul != nullptr ? std::string(nul + 1, rest - plen - 1) : std::string();

	child_result plain = run(program, input, data[0], false);
	if (plain.kind == child_result::CRASHED)
		report_finding("crash in the plain loop", plain);
	child_result hooked = run(program, input, data[0], true);
	if (hooked.kind == child_result::CRASHED)
		report_finding("crash in the hooked loop", hooked);
	if (plain.kind == child_result::MEMORY_STOP || hooked.kind == child_result::MEMORY_STOP
	    || allocation_failed(plain) || allocation_failed(hooked))
		return 0;
	if (!same(plain, hooked)) {
		// Time, process ids and the like differ from run to run; only a
		// plain loop that repeats itself is held to the hooked one.
		child_result again = run(program, input, data[0], false);
		if (same(plain, again)) {
			fprintf(stderr, "==== the hooked loop gave (status %d):\n%s\n==== on standard error:\n%s\n",
			        hooked.status, hooked.out.c_str(), hooked.err.c_str());
			report_finding("the plain and the hooked loop disagree", plain);
		}
	}
	return 0;
}
