// Temporary weak stubs: minimal messages, value makers, name tables and
// instruction allocation so the front end links and its unit tests run
// before the values and arrays components land. The real definitions
// override every one of them.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../awk.h"
#include "msg.h"
#include "node.h"
#include "symbol.h"

#define WEAK __attribute__((weak))

WEAK uint32_t option_flags;
WEAK const char *program_name = "vorn";

WEAK void set_location(const char *, int) {}

WEAK void err(bool isfatal, const char *prefix, const char *format, va_list args)
{
	fflush(stdout);
	fprintf(stderr, "%s: ", program_name);
	if (current_line > 0)
		fprintf(stderr, "%s:%d: ", current_source != nullptr ? current_source : "cmd. line", current_line);
	fputs(prefix, stderr);
	vfprintf(stderr, format, args);
	fputc('\n', stderr);
	fflush(stderr);
	if (isfatal)
		exit(2);
}

#define REPORT(name, fatal, prefix) \
	WEAK void name(const char *format, ...) \
	{ va_list a; va_start(a, format); err(fatal, prefix, format, a); va_end(a); }
REPORT(report_message, false, "")
REPORT(report_warning, false, "warning: ")
REPORT(report_error, false, "error: ")
WEAK void report_fatal(const char *format, ...)
{
	va_list a;
	va_start(a, format);
	err(true, "fatal: ", format, a);
	va_end(a);
	exit(2);
}
WEAK lint_func_t lint_func = report_warning;

static void *checked(void *p)
{
	if (p == nullptr)
		abort();
	return p;
}
WEAK void *emalloc_real(size_t size, const char *, const char *, const char *, int) { return checked(malloc(size)); }
WEAK void *ezalloc_real(size_t size, const char *, const char *, const char *, int) { return checked(calloc(1, size)); }
WEAK void *erealloc_real(void *p, size_t size, const char *, const char *, const char *, int) { return checked(realloc(p, size)); }
WEAK char *estrdup_real(const char *text, size_t len, const char *, int)
{
	char *s = static_cast<char *>(checked(malloc(len + 1)));
	memcpy(s, text, len);
	s[len] = '\0';
	return s;
}

WEAK NODE *make_str_node(const char *s, size_t len, int)
{
	NODE *n = static_cast<NODE *>(checked(calloc(1, sizeof(NODE))));
	n->type = Node_val;
	n->valref = 1;
	n->flags = MALLOC | STRING | STRCUR;
	n->stptr = static_cast<char *>(checked(malloc(len + 1)));
	memcpy(n->stptr, s, len);
	n->stptr[len] = '\0';
	n->stlen = len;
	n->stfmt = -1;
	return n;
}

static NODE *stub_make_number(AWKNUM x)
{
	NODE *n = static_cast<NODE *>(checked(calloc(1, sizeof(NODE))));
	n->type = Node_val;
	n->valref = 1;
	n->flags = MALLOC | NUMBER | NUMCUR;
	n->number = x;
	n->stfmt = -1;
	return n;
}
WEAK number_ops_t number_ops = { nullptr, nullptr, nullptr, stub_make_number };

WEAK void unref_node(NODE *n)
{
	if (n->type == Node_val && (n->flags & STRCUR) != 0)
		free(n->stptr);
	free(n);
}

WEAK int number_base(const char *text, size_t len, bool)
{
	if (len <= 1 || text[0] != '0')
		return 10;
	if (text[1] == 'x' || text[1] == 'X')
		return 16;
	for (size_t i = 0; i < len; i++) {
		if (text[i] == '.' || text[i] == 'e' || text[i] == 'E')
			return 10;
		if (text[i] < '0' || text[i] > '9')
			break;
	}
	return text[1] >= '0' && text[1] <= '7' ? 8 : 10;
}

WEAK parse_context *curr_ctxt;
WEAK source_entry *srcfiles;
WEAK bool in_main_context() { return true; }
WEAK NODE *install_by_name(const char *, NODETYPE) { return nullptr; }
WEAK NODE *lookup_name(const char *) { return nullptr; }
WEAK bool is_upper_case_name(const char *name)
{
	for (; *name != '\0'; name++)
		if (*name < 'A' || *name > 'Z')
			return false;
	return true;
}

WEAK INSTRUCTION *bcalloc(OPCODE op, int size, int srcline)
{
	INSTRUCTION *ip = static_cast<INSTRUCTION *>(checked(calloc(static_cast<size_t>(size), sizeof(INSTRUCTION))));
	ip->opcode = op;
	ip->pool_size = static_cast<uint16_t>(size);
	ip->source_line = srcline;
	return ip;
}
WEAK void bcfree(INSTRUCTION *ip) { free(ip); }
