// stubs_interp.cpp: TEMPORARY weak stand-ins for functions of components
// that have not landed yet, so the interpreter links. Each real definition
// overrides its stub; delete a stub when its owner lands.

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "interpret.h"
#include "eval.h"
#include "substitute.h"
#include "format.h"
#include "../values/node.h"
#include "../values/array.h"
#include "../values/symbol.h"
#include "../io/field.h"
#include "../io/io.h"
#include "../regex/re.h"
#include "../front/keywords.h"
#include "../driver/main.h"
#include "../bignum/mpfr.h"
#include "../ext/ext.h"
#include "../values/msg.h"

#define WEAK __attribute__((weak))
#define MISSING(what) do { fprintf(stderr, "vorn: stub called: %s\n", what); abort(); } while (0)

// ---------------------------------------------------------------- data
WEAK uint32_t option_flags;
WEAK NODE *Nnull_string;
WEAK NODE *node_free_head;
WEAK const char *CONVFMT = "%.6g";
WEAK int CONVFMTidx;
WEAK NODE *FUNCTAB;
WEAK NODE *SYMTAB;
WEAK NODE *PROCINFO_node;
WEAK NODE **fields_arr;
WEAK lint_func_t lint_func;
WEAK int32_t mp_round_letter = 'N';

// ---------------------------------------------------------------- values, diagnostics
WEAK void set_location(const char *, int) {}
WEAK void report_warning(const char *format, ...)
{
	va_list ap;
	va_start(ap, format);
	fputs("vorn: warning: ", stderr);
	vfprintf(stderr, format, ap);
	fputc('\n', stderr);
	va_end(ap);
}
WEAK void report_fatal(const char *format, ...)
{
	va_list ap;
	va_start(ap, format);
	fputs("vorn: fatal: ", stderr);
	vfprintf(stderr, format, ap);
	fputc('\n', stderr);
	va_end(ap);
	exit(2);
}
WEAK void assert_failed(const char *expr, const char *file, int line)
{
	fprintf(stderr, "vorn: %s:%d: assertion failed: %s\n", file, line, expr);
	abort();
}
WEAK void *emalloc_real(size_t size, const char *, const char *, const char *, int)
{
	void *p = malloc(size);
	if (p == nullptr)
		abort();
	return p;
}
WEAK void *ezalloc_real(size_t size, const char *, const char *, const char *, int)
{
	void *p = calloc(1, size);
	if (p == nullptr)
		abort();
	return p;
}
WEAK void *erealloc_real(void *ptr, size_t size, const char *, const char *, const char *, int)
{
	void *p = realloc(ptr, size);
	if (p == nullptr)
		abort();
	return p;
}
WEAK char *estrdup_real(const char *text, size_t len, const char *, int)
{
	char *p = static_cast<char *>(malloc(len + 1));
	memcpy(p, text, len);
	p[len] = '\0';
	return p;
}
WEAK NODE *pop_free_node_slow() { return static_cast<NODE *>(calloc(1, sizeof(NODE))); }
WEAK NODE *make_number_node(AWKNUM x)
{
	NODE *n = get_zeroed_node();
	n->type = Node_val;
	n->valref = 1;
	n->flags = MALLOC | NUMBER | NUMCUR;
	n->number = x;
	n->stfmt = -1;
	return n;
}
WEAK NODE *make_str_node(const char *, size_t, int) { MISSING("make_str_node"); }
WEAK NODE *r_dupnode(NODE *) { MISSING("r_dupnode"); }
WEAK void unref_node(NODE *n) { push_free_node(n); }
WEAK NODE *r_force_number(NODE *) { MISSING("r_force_number"); }
WEAK NODE *r_format_val(const char *, int, NODE *) { MISSING("r_format_val"); }
WEAK void r_free_wstr(NODE *) { MISSING("r_free_wstr"); }

// ---------------------------------------------------------------- eval
WEAK int compare_nodes(NODE *, NODE *, bool) { MISSING("compare_nodes"); }
WEAK int compare_scalars(int) { MISSING("compare_scalars"); }
WEAK int eval_truth(NODE *) { MISSING("eval_truth"); }
WEAK AWKNUM calc_power(AWKNUM, AWKNUM) { MISSING("calc_power"); }
WEAK void compound_assign(OPCODE) { MISSING("compound_assign"); }
WEAK void set_ERRNO_from_errno(int) { MISSING("set_ERRNO_from_errno"); }
WEAK const char *nodetype_name(int) { return "Node_?"; }
WEAK const char *opcode_name(int) { return "Op_?"; }

// ---------------------------------------------------------------- arrays and names
WEAK const char *array_vname(const NODE *n) { return n->vname; }
WEAK NODE *force_to_array(NODE *, bool) { MISSING("force_to_array"); }
WEAK NODE *concat_exp(int, bool) { MISSING("concat_exp"); }
WEAK void do_delete(NODE *, int) { MISSING("do_delete"); }
WEAK void do_delete_loop(NODE *, NODE **) { MISSING("do_delete_loop"); }
WEAK NODE **assoc_list(NODE *, const char *, sort_context) { MISSING("assoc_list"); }
WEAK NODE *new_array_node() { MISSING("new_array_node"); }
WEAK NODE *lookup_name(const char *) { MISSING("lookup_name"); }
WEAK builtin_func_t builtin_by_name(const char *) { MISSING("builtin_by_name"); }

// ---------------------------------------------------------------- built-ins, output, regexps
WEAK NODE *do_sub(int, unsigned int) { MISSING("do_sub"); }
WEAK NODE *call_sub_indirect(const char *, int) { MISSING("call_sub_indirect"); }
WEAK NODE *call_match_indirect(int) { MISSING("call_match_indirect"); }
WEAK NODE *call_split_indirect(const char *, int) { MISSING("call_split_indirect"); }
WEAK void do_print(int, int) { MISSING("do_print"); }
WEAK void do_print_rec(int, int) { MISSING("do_print_rec"); }
WEAK void do_printf(int, int) { MISSING("do_printf"); }
WEAK compiled_regex *re_update(NODE *) { MISSING("re_update"); }
WEAK int regex_search(compiled_regex *, char *, size_t, size_t, int) { MISSING("regex_search"); }

// ---------------------------------------------------------------- fields and input
WEAK NODE **field_reference(long, var_hook_t *) { MISSING("field_reference"); }
WEAK int nextfile(input_buffer **, bool) { MISSING("nextfile"); }
WEAK void after_beginfile(input_buffer **) { MISSING("after_beginfile"); }
WEAK bool read_next_record(input_buffer *, int *) { MISSING("read_next_record"); }
WEAK NODE *getline_main_input(int, input_buffer *) { MISSING("getline_main_input"); }
WEAK NODE *do_getline_redir(int, int) { MISSING("do_getline_redir"); }
WEAK const char *input_buffer_name(const input_buffer *) { return "-"; }
WEAK int close_all_io(bool *, bool *) { fflush(stdout); return 0; }

// ---------------------------------------------------------------- driver, extensions
WEAK void refresh_builtin_vars() { MISSING("refresh_builtin_vars"); }
WEAK long env_integer(const char *name)
{
	const char *s = getenv(name);
	if (s == nullptr || *s < '0' || *s > '9')
		return -1;
	return strtol(s, nullptr, 10);
}
WEAK void unload_extensions() {}
