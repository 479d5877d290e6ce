// stubs_regex.cpp: TEMPORARY weak stand-ins for functions and variables of
// components that have not landed yet, just enough for the regexp and
// substitution code and its unit tests; each real definition overrides
// its stub. Delete this file once they are all in.
#include <cctype>
#include <cstdarg>

#include "re.h"

#include "../driver/main.h"
#include "../front/codegen.h"
#include "../interp/builtin.h"
#include "../interp/eval.h"
#include "../interp/interpret.h"
#include "../io/field.h"
#include "../values/array.h"
#include "../values/node.h"
#include "../values/msg.h"

#define WEAK __attribute__((weak))

// values/node
WEAK uint32_t option_flags;
WEAK const char *CONVFMT = "%.6g";
WEAK int CONVFMTidx = 0;
WEAK NODE *node_free_head;

WEAK NODE *pop_free_node_slow()
{
	return static_cast<NODE *>(calloc(1, sizeof(NODE)));
}

WEAK NODE *make_str_node(const char *s, size_t len, int options)
{
	NODE *n = get_zeroed_node();
	n->type = Node_val;
	n->valref = 1;
	if ((options & TEXT_ADOPTED) != 0) {
		n->stptr = const_cast<char *>(s);
	} else {
		n->stptr = static_cast<char *>(malloc(len + 1));
		memcpy(n->stptr, s, len);
		n->stptr[len] = '\0';
	}
	n->stlen = len;
	n->stfmt = -1;
	n->flags = MALLOC | STRING | STRCUR;
	return n;
}

WEAK NODE *make_number_node(AWKNUM x)
{
	NODE *n = get_zeroed_node();
	n->type = Node_val;
	n->valref = 1;
	n->number = x;
	n->flags = MALLOC | NUMBER | NUMCUR;
	n->stfmt = -1;
	return n;
}

WEAK NODE *r_dupnode(NODE *n)
{
	NODE *r = make_str_node(n->stptr, n->stlen, 0);
	r->flags = n->flags | MALLOC;
	r->number = n->number;
	return r;
}

WEAK void unref_node(NODE *n)
{
	if ((n->flags & STRCUR) != 0)
		free(n->stptr);
	push_free_node(n);
}

WEAK NODE *r_force_number(NODE *n)
{
	n->flags |= NUMCUR;
	n->number = (n->flags & STRCUR) != 0 ? strtod(n->stptr, nullptr) : 0;
	return n;
}

WEAK NODE *r_format_val(const char *format, int index, NODE *n)
{
	char b[64];
	double d = n->number;
	if (d == static_cast<double>(double_to_int64(d)))
		snprintf(b, sizeof b, "%lld", static_cast<long long>(double_to_int64(d)));
	else
		snprintf(b, sizeof b, "%g", d);
	(void) format;
	if ((n->flags & STRCUR) != 0)
		free(n->stptr);
	n->stptr = strdup(b);
	n->stlen = strlen(b);
	n->flags |= STRCUR;
	n->stfmt = index;
	return n;
}

WEAK int decode_escape(const char **cursor)
{
	const char *s = *cursor;
	int c = static_cast<unsigned char>(*s++);
	switch (c) {
	case 0:
		*cursor = s - 1;
		return -1;
	case 'a': c = 7; break;
	case 'b': c = 8; break;
	case 'f': c = 12; break;
	case 'n': c = 10; break;
	case 'r': c = 13; break;
	case 't': c = 9; break;
	case 'v': c = 11; break;
	case 'x':
		if (do_posix() || !isxdigit(static_cast<unsigned char>(*s)))
			break;
		c = 0;
		for (int k = 0; k < 2 && isxdigit(static_cast<unsigned char>(*s)); k++, s++)
			c = c * 16 + (isdigit(static_cast<unsigned char>(*s)) ? *s - '0' : tolower(*s) - 'a' + 10);
		break;
	default:
		if (c >= '0' && c <= '7') {
			c -= '0';
			for (int k = 1; k < 3 && *s >= '0' && *s <= '7'; k++)
				c = c * 8 + (*s++ - '0');
		}
		break;
	}
	*cursor = s;
	return c;
}

// values/msg
static void stub_report(const char *prefix, const char *format, va_list ap)
{
	fprintf(stderr, "vorn: %s", prefix);
	vfprintf(stderr, format, ap);
	fputc('\n', stderr);
}

WEAK void set_location(const char *, int)
{
}

WEAK void report_warning(const char *format, ...)
{
	va_list ap;
	va_start(ap, format);
	stub_report("warning: ", format, ap);
	va_end(ap);
}

WEAK void report_error(const char *format, ...)
{
	va_list ap;
	va_start(ap, format);
	stub_report("error: ", format, ap);
	va_end(ap);
}

WEAK void report_fatal(const char *format, ...)
{
	va_list ap;
	va_start(ap, format);
	stub_report("fatal: ", format, ap);
	va_end(ap);
	exit(2);
}

WEAK lint_func_t lint_func = report_warning;

WEAK void *emalloc_real(size_t size, const char *, const char *, const char *, int)
{
	return malloc(size);
}

WEAK void *ezalloc_real(size_t size, const char *, const char *, const char *, int)
{
	return calloc(1, size);
}

WEAK void *erealloc_real(void *ptr, size_t size, const char *, const char *, const char *, int)
{
	return realloc(ptr, size);
}

WEAK void assert_failed(const char *expr, const char *, int)
{
	fprintf(stderr, "assertion failed: %s\n", expr);
	abort();
}

// interp/eval
WEAK char casetable[256] = {
	'\x00', '\x01', '\x02', '\x03', '\x04', '\x05', '\x06', '\x07', '\x08', '\x09', '\x0a', '\x0b', '\x0c', '\x0d', '\x0e', '\x0f',
	'\x10', '\x11', '\x12', '\x13', '\x14', '\x15', '\x16', '\x17', '\x18', '\x19', '\x1a', '\x1b', '\x1c', '\x1d', '\x1e', '\x1f',
	'\x20', '\x21', '\x22', '\x23', '\x24', '\x25', '\x26', '\x27', '\x28', '\x29', '\x2a', '\x2b', '\x2c', '\x2d', '\x2e', '\x2f',
	'\x30', '\x31', '\x32', '\x33', '\x34', '\x35', '\x36', '\x37', '\x38', '\x39', '\x3a', '\x3b', '\x3c', '\x3d', '\x3e', '\x3f',
	'\x40', '\x61', '\x62', '\x63', '\x64', '\x65', '\x66', '\x67', '\x68', '\x69', '\x6a', '\x6b', '\x6c', '\x6d', '\x6e', '\x6f',
	'\x70', '\x71', '\x72', '\x73', '\x74', '\x75', '\x76', '\x77', '\x78', '\x79', '\x7a', '\x5b', '\x5c', '\x5d', '\x5e', '\x5f',
	'\x60', '\x61', '\x62', '\x63', '\x64', '\x65', '\x66', '\x67', '\x68', '\x69', '\x6a', '\x6b', '\x6c', '\x6d', '\x6e', '\x6f',
	'\x70', '\x71', '\x72', '\x73', '\x74', '\x75', '\x76', '\x77', '\x78', '\x79', '\x7a', '\x7b', '\x7c', '\x7d', '\x7e', '\x7f',
	'\x80', '\x81', '\x82', '\x83', '\x84', '\x85', '\x86', '\x87', '\x88', '\x89', '\x8a', '\x8b', '\x8c', '\x8d', '\x8e', '\x8f',
	'\x90', '\x91', '\x92', '\x93', '\x94', '\x95', '\x96', '\x97', '\x98', '\x99', '\x9a', '\x9b', '\x9c', '\x9d', '\x9e', '\x9f',
	'\xa0', '\xa1', '\xa2', '\xa3', '\xa4', '\xa5', '\xa6', '\xa7', '\xa8', '\xa9', '\xaa', '\xab', '\xac', '\xad', '\xae', '\xaf',
	'\xb0', '\xb1', '\xb2', '\xb3', '\xb4', '\xb5', '\xb6', '\xb7', '\xb8', '\xb9', '\xba', '\xbb', '\xbc', '\xbd', '\xbe', '\xbf',
	'\xc0', '\xc1', '\xc2', '\xc3', '\xc4', '\xc5', '\xc6', '\xc7', '\xc8', '\xc9', '\xca', '\xcb', '\xcc', '\xcd', '\xce', '\xcf',
	'\xd0', '\xd1', '\xd2', '\xd3', '\xd4', '\xd5', '\xd6', '\xd7', '\xd8', '\xd9', '\xda', '\xdb', '\xdc', '\xdd', '\xde', '\xdf',
	'\xe0', '\xe1', '\xe2', '\xe3', '\xe4', '\xe5', '\xe6', '\xe7', '\xe8', '\xe9', '\xea', '\xeb', '\xec', '\xed', '\xee', '\xef',
	'\xf0', '\xf1', '\xf2', '\xf3', '\xf4', '\xf5', '\xf6', '\xf7', '\xf8', '\xf9', '\xfa', '\xfb', '\xfc', '\xfd', '\xfe', '\xff',
};
WEAK int IGNORECASE;

// interp/interpret
static NODE *stub_stack[1000];
WEAK NODE **stack_bottom = stub_stack + 1;
WEAK NODE **stack_cursor = stub_stack;
WEAK NODE **stack_limit = stub_stack + 999;

WEAK NODE **grow_stack()
{
	abort();
}

WEAK void pop_scalar_fatal(NODE *)
{
	report_fatal("attempt to use array `%s' in a scalar context", "?");
}

WEAK void interpreter_init()
{
}

// values/array
WEAK NODE *force_to_array(NODE *symbol, bool)
{
	return symbol;
}

// io/field
static NODE *stub_field0;

WEAK NODE **field_reference(long, var_hook_t *)
{
	return &stub_field0;
}

WEAK NODE *do_split(int)
{
	abort();
}

WEAK NODE *do_patsplit(int)
{
	abort();
}

// driver/main
WEAK NODE *RSTART_node;
WEAK NODE *RLENGTH_node;
WEAK NODE *SUBSEP_node;
WEAK NODE *FS_node;
WEAK NODE *FPAT_node;

// front/codegen
WEAK NODE *make_regnode(NODETYPE kind, NODE *string)
{
	vorn_assert(kind == Node_regex || kind == Node_dynregex);
	NODE *n = get_zeroed_node();
	n->type = kind;
	n->re_cnt = 1;
	if (kind == Node_regex) {
		n->re_reg[0] = make_regexp(string->stptr, string->stlen, false, true, false);
		if (n->re_reg[0] == nullptr) {
			push_free_node(n);
			return nullptr;
		}
		n->re_reg[1] = make_regexp(string->stptr, string->stlen, true, true, false);
		if (n->re_reg[1] == nullptr) {
			regex_free(n->re_reg[0]);
			push_free_node(n);
			return nullptr;
		}
		n->re_flags |= CONSTANT;
	}
	n->re_exp = string;
	n->valref = 1;
	return n;
}
