// msg.h: every diagnostic of vorn in one format, the end of a fatal error,
// and the allocation wrappers that turn a failed request into one.
//
// Use the macros: warning(fmt, ...), error(fmt, ...), fatal(fmt, ...),
// lintwarn(fmt, ...), message(fmt, ...). They record the calling source
// position (shown under VORN_MSG_SRC) and call the report_* functions.
// Include this header after the system headers: `error` is a
// function-like macro.
#ifndef VORN_VALUES_MSG_H
#define VORN_VALUES_MSG_H

#include <cstdarg>
#include <cstddef>

#include "awk.h"

// Internal position of the next message; printed only under VORN_MSG_SRC.
void set_location(const char *file, int line);

void report_message(const char *format, ...) VORN_PRINTF(1, 2);
void report_warning(const char *format, ...) VORN_PRINTF(1, 2);
void report_error(const char *format, ...) VORN_PRINTF(1, 2);
VORN_NORETURN void report_fatal(const char *format, ...) VORN_PRINTF(1, 2);

// The common body: prefix is "", "warning: ", "error: " or "fatal: ".
void err(bool isfatal, const char *prefix, const char *format, va_list args) VORN_PRINTF(3, 0);

// Where lint messages go: report_warning, or report_fatal under
// --lint=fatal and LINT = "fatal".
typedef void (*lint_func_t)(const char *format, ...) VORN_PRINTF(1, 2);
extern lint_func_t lint_func;

// -L/--lint[=value] (value nullptr when none): sets OPT_LINT; "fatal"
// makes lint messages fatal, "invalid" replaces OPT_LINT by
// OPT_LINT_INVALID; any other value is ignored.
void set_lint_option(const char *value);

// A fatal error while the debugger's trap is armed throws this instead of
// ending the process; only the debugger catches it. The trap is a nesting
// count: the program's run, and inside it conditions, eval and printf.
struct fatal_unwind {
	int status;
};
extern int fatal_trap_armed;

VORN_NORETURN void exit_or_unwind(int status);

// The normal end of the process: extension exit callbacks, then exit.
// Defined with the start-up (the driver's main.cpp), which sees the
// extensions.
VORN_NORETURN void exit_program(int status);

// Flag words as text: the names of the bits set, in table order, joined by
// "|"; one static buffer that each call overwrites.
const char *genflags2str(uint32_t flags, const flagtab *table);

#define VORN_HERE set_location(__FILE_NAME__, __LINE__)
#define message(...) (VORN_HERE, report_message(__VA_ARGS__))
#define warning(...) (VORN_HERE, report_warning(__VA_ARGS__))
#define error(...) (VORN_HERE, report_error(__VA_ARGS__))
#define fatal(...) (VORN_HERE, report_fatal(__VA_ARGS__))
#define lintwarn(...) (VORN_HERE, lint_func(__VA_ARGS__))

// ---------------------------------------------------------------- allocation
// Each takes the calling function's name and the name of the object being
// allocated for the failure message; size 0 is itself fatal.
// The largest single request the wrappers pass on: half the physical
// memory, or the address-space limit when that is lower (0 until the first
// request works it out). A larger one fails at once, as if the C library
// had refused it, instead of paging the machine until the kernel kills us.
extern size_t alloc_request_limit;
// Whether a request of `size` bytes is within the limit, for the few places
// that call the C library's allocator themselves.
bool alloc_size_allowed(size_t size);

void *emalloc_real(size_t size, const char *func, const char *obj, const char *file, int line);
void *ezalloc_real(size_t size, const char *func, const char *obj, const char *file, int line);
void *erealloc_real(void *ptr, size_t size, const char *func, const char *obj, const char *file, int line);
char *estrdup_real(const char *text, size_t len, const char *file, int line);

#define emalloc(size, func, obj) emalloc_real((size), (func), (obj), __FILE_NAME__, __LINE__)
#define ezalloc(size, func, obj) ezalloc_real((size), (func), (obj), __FILE_NAME__, __LINE__)
#define erealloc(ptr, size, func, obj) erealloc_real((ptr), (size), (func), (obj), __FILE_NAME__, __LINE__)
// A new buffer of len + 1 bytes with the text and a NUL.
#define estrdup(text, len) estrdup_real((text), (len), __FILE_NAME__, __LINE__)

// A failed internal consistency check: the expression, component and line,
// then abort.
VORN_NORETURN void assert_failed(const char *expr, const char *file, int line);
#define vorn_assert(e) ((e) ? (void)0 : assert_failed(#e, __FILE_NAME__, __LINE__))

#endif
