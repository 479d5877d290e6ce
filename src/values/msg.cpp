// msg.cpp: diagnostics in one format, the end of a fatal error, and the
// allocation wrappers.
#include <cerrno>
#include <cstdint>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

#include "values/msg.h"
#include "values/vars.h"
#include "bignum/mpfr.h"

lint_func_t lint_func = report_warning;
// Above zero, exit_or_unwind throws fatal_unwind instead of ending the process.
int fatal_trap_armed;

// Holds the caller's pointer, not a copy, so the name must stay valid until the next message.
static const char *msg_src_file;
static int msg_src_line;
static int msg_src_wanted = -1;     // -1: not looked up yet

void set_location(const char *file, int line)
{
	msg_src_file = file;
	msg_src_line = line;
}

void err(bool isfatal, const char *prefix, const char *format, va_list args)
{
	if (msg_src_wanted < 0)
		msg_src_wanted = getenv("VORN_MSG_SRC") != nullptr;

	// Flushed first so that output already written comes before the message when both go to the
	// same place.
	if (output_stream != nullptr)
		fflush(output_stream);
	fprintf(stderr, "%s: ", program_name != nullptr ? program_name : "vorn");

	if (msg_src_wanted && msg_src_file != nullptr)
		fprintf(stderr, "%s:%d:", msg_src_file, msg_src_line);
	// Cleared even when it was not printed, so a location serves one message and cannot stick to a
	// later one.
	msg_src_file = nullptr;

	if (current_line > 0) {
		if (current_source != nullptr)
			fprintf(stderr, "%s:", current_source);
		else
			fputs("cmd. line:", stderr);
		fprintf(stderr, "%d: ", current_line);
	}

	// -M: FNR may be beyond the native counter. Only then is its value made
	// anew: a message about memory running out must not need more.
	NODE *big_fnr = nullptr;
	if (do_mpfr() && FNR_node != nullptr && (FNR_node->value->flags & (MPFN | MPZN)) != 0
	    && mpg_counter_carried(FNR_node)) {
		mpg_load_counter(FNR_node);
		big_fnr = FNR_node->value;
		vorn_assert((big_fnr->flags & MPZN) != 0);
	}
	// A count of zero leaves out the whole parenthesis, FILENAME included.
	if (big_fnr != nullptr ? mpz_sgn(big_fnr->mpg_i) > 0 : FNR > 0) {
		fputc('(', stderr);
		NODE *fname = FILENAME_node != nullptr ? FILENAME_node->value : nullptr;
		// A FILENAME with no current string is left out rather than converted here; the printed
		// length comes from stlen, not from a terminator.
		if (fname != nullptr && (fname->flags & STRCUR) != 0 && fname->stptr != nullptr)
			fprintf(stderr, "FILENAME=%.*s ", static_cast<int>(fname->stlen), fname->stptr);
		if (big_fnr != nullptr)
			mpfr_fprintf(stderr, "FNR=%Zd) ", big_fnr->mpg_i);
		else
			fprintf(stderr, "FNR=%ld) ", static_cast<long>(FNR));
	}

	fputs(prefix, stderr);
	vfprintf(stderr, format, args);
	fputc('\n', stderr);
	fflush(stderr);

	if (isfatal)
		exit_or_unwind(2);
}

void report_message(const char *format, ...)
{
	va_list args;
	va_start(args, format);
	err(false, "", format, args);
	va_end(args);
}

void report_warning(const char *format, ...)
{
	va_list args;
	va_start(args, format);
	err(false, "warning: ", format, args);
	va_end(args);
}

void report_error(const char *format, ...)
{
	va_list args;
	va_start(args, format);
	err(false, "error: ", format, args);
	va_end(args);
}

void report_fatal(const char *format, ...)
{
	va_list args;
	va_start(args, format);
	err(true, "fatal: ", format, args);
	va_end(args);
	exit_or_unwind(2);  // not reached; err ends the run
}

// Does not return: the status leaves in the exception and in exit_value, or goes to exit_program.
void exit_or_unwind(int status)
{
	if (fatal_trap_armed > 0) {
		exit_value = status;
		throw fatal_unwind{status};
	}
	exit_program(status);
}

// A null or unknown value leaves plain lint on. "fatal" keeps the flag but makes each lint message
// end the run; "invalid" trades OPT_LINT for OPT_LINT_INVALID, even if an earlier call had set the
// former.
void set_lint_option(const char *value)
{
	option_flags |= OPT_LINT;
	if (value == nullptr)
		return;
	if (strcmp(value, "fatal") == 0) {
		lint_func = report_fatal;
	} else if (strcmp(value, "invalid") == 0) {
		option_flags &= ~OPT_LINT;
		option_flags |= OPT_LINT_INVALID;
	}
}

// Bypasses err and exit_or_unwind, so a failed assertion aborts even while fatal_trap_armed is
// set.
void assert_failed(const char *expr, const char *file, int line)
{
	if (output_stream != nullptr)
		fflush(output_stream);
	fprintf(stderr, "%s: %s:%d: assertion `%s' failed\n",
		program_name != nullptr ? program_name : "vorn", file, line, expr);
	fflush(stderr);
	abort();
}

// ---------------------------------------------------------------- allocation

VORN_NORETURN static void alloc_failed(bool realloc_call, size_t size, const char *func,
				       const char *obj, const char *file, int line)
{
	// Taken before anything else can change the cause that strerror reports.
	int e = errno;
	set_location(__FILE_NAME__, __LINE__);
	if (realloc_call)
		report_fatal("%s:%d:%s: %s: can't reallocate %ld bytes of memory (%s)",
			     file, line, func, obj, static_cast<long>(size), strerror(e));
	report_fatal("%s:%d:%s: %s: can't allocate %ld bytes of memory (%s)",
		     file, line, func, obj, static_cast<long>(size), strerror(e));
}

// Zero means not computed yet. It also makes the wrappers' bound check fail for every size, so the
// first request takes the slow path, which sets the limit.
size_t alloc_request_limit = 0;

// The limit is half the physical memory, or RLIMIT_AS if that is lower. It is worked out once, so
// a later change of the resource limit goes unnoticed.
bool alloc_size_allowed(size_t size)
{
	if (alloc_request_limit == 0) {
		long pages = sysconf(_SC_PHYS_PAGES), page_size = sysconf(_SC_PAGESIZE);
		// Halving the pages before multiplying keeps the product small: 2097152 pages of 4096
		// bytes give 4 GiB.
		size_t limit = pages > 0 && page_size > 0
			? static_cast<size_t>(pages) / 2 * static_cast<size_t>(page_size) : SIZE_MAX;
		struct rlimit rl;
		if (getrlimit(RLIMIT_AS, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY && rl.rlim_cur < limit)
			limit = static_cast<size_t>(rl.rlim_cur);
		alloc_request_limit = limit;
	}
	return size <= alloc_request_limit;
}

// Zero-size requests and requests past the limit come here; answers only
// for a size the limit lets through.
VORN_COLD VORN_NOINLINE static void check_unusual_size(const char *wrapper, bool realloc_call, size_t size,
						       const char *func, const char *obj, const char *file, int line)
{
	if (size == 0) {
		set_location(__FILE_NAME__, __LINE__);
		report_fatal("%s:%d: %s called with zero bytes", file, line, wrapper);
	}
	if (!alloc_size_allowed(size)) {
		// No allocator has run yet, so errno is set by hand for alloc_failed to report.
		errno = ENOMEM;
		alloc_failed(realloc_call, size, func, obj, file, line);
	}
}

// The common path checks one bound and calls the C library; zero sizes,
// sizes past the limit and failures leave it for these.
VORN_COLD VORN_NOINLINE static void *emalloc_slow(size_t size, const char *func, const char *obj,
						    const char *file, int line)
{
	// Returns for an ordinary size too, as when the limit was still unset, and the request then
	// goes on as usual.
	check_unusual_size("emalloc", false, size, func, obj, file, line);
	void *p = malloc(size);
	if (p == nullptr)
		alloc_failed(false, size, func, obj, file, line);
	return p;
}

VORN_COLD VORN_NOINLINE static void *ezalloc_slow(size_t size, const char *func, const char *obj,
						    const char *file, int line)
{
	check_unusual_size("ezalloc", false, size, func, obj, file, line);
	void *p = calloc(1, size);
	if (p == nullptr)
		alloc_failed(false, size, func, obj, file, line);
	return p;
}

VORN_COLD VORN_NOINLINE static void *erealloc_slow(void *ptr, size_t size, const char *func, const char *obj,
						     const char *file, int line)
{
	check_unusual_size("erealloc", true, size, func, obj, file, line);
	void *p = realloc(ptr, size);
	if (p == nullptr)
		alloc_failed(true, size, func, obj, file, line);
	return p;
}

void *emalloc_real(size_t size, const char *func, const char *obj, const char *file, int line)
{
	// One unsigned comparison covers both odd cases: size 0 wraps to SIZE_MAX and is caught, and
	// with a limit of 4096, size 4096 passes (4095) while 4097 does not.
	if (__builtin_expect(size - 1 >= alloc_request_limit, 0))
		return emalloc_slow(size, func, obj, file, line);
	void *p = malloc(size);
	if (__builtin_expect(p == nullptr, 0))
		alloc_failed(false, size, func, obj, file, line);
	return p;
}

void *ezalloc_real(size_t size, const char *func, const char *obj, const char *file, int line)
{
	if (__builtin_expect(size - 1 >= alloc_request_limit, 0))
		return ezalloc_slow(size, func, obj, file, line);
	void *p = calloc(1, size);
	if (__builtin_expect(p == nullptr, 0))
		alloc_failed(false, size, func, obj, file, line);
	return p;
}

// A null ptr acts as a fresh allocation. Bytes past the old size are not zeroed; a caller that
// needs them so, like put_direct, must clear them.
void *erealloc_real(void *ptr, size_t size, const char *func, const char *obj, const char *file, int line)
{
	if (__builtin_expect(size - 1 >= alloc_request_limit, 0))
		return erealloc_slow(ptr, size, func, obj, file, line);
	void *p = realloc(ptr, size);
	if (__builtin_expect(p == nullptr, 0))
		alloc_failed(true, size, func, obj, file, line);
	return p;
}

// Copies len bytes, so text needs no terminator; the extra byte also keeps an empty text from
// being a zero-size request. The caller owns the result.
char *estrdup_real(const char *text, size_t len, const char *file, int line)
{
	char *s = static_cast<char *>(emalloc_real(len + 1, "estrdup", "s", file, line));
	memcpy(s, text, len);
	s[len] = '\0';
	return s;
}

// ---------------------------------------------------------------- flag words

const char *genflags2str(uint32_t flags, const flagtab *table)
{
	// Shared by all calls: the next one overwrites the text returned before.
	static char buffer[16384];
	char *sp = buffer;
	size_t space_left = sizeof(buffer);
	for (int i = 0; table[i].name != nullptr; i++) {
		// An entry with several bits is named if just one of them is set.
		if ((flags & table[i].val) == 0)
			continue;
		size_t len = strlen(table[i].name);
		size_t sep = sp != buffer ? 1 : 0;
		// The 1 keeps room for the terminator, which space_left does not count as used.
		if (len + sep + 1 > space_left)
			fatal("buffer overflow in genflags2str");
		if (sep != 0)
			*sp++ = '|';
		memcpy(sp, table[i].name, len);
		sp += len;
		space_left -= len + sep;
	}
	*sp = '\0';
	return buffer;
}
