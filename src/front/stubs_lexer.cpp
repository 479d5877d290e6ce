// Temporary weak stubs for the parts of the front end other components
// build (syntax-error report, parser value, profile text, template
// output); the real definitions override them.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "codegen.h"
#include "lexer.h"
#include "../values/msg.h"

__attribute__((weak)) INSTRUCTION *yylval;

__attribute__((weak)) void yyerror(const char *fmt, ...)
{
	va_list args;
	va_start(args, fmt);
	err(false, "", fmt, args);
	va_end(args);
	error_count++;
}

__attribute__((weak)) NODE *set_profile_text(NODE *n, const char *s, size_t len)
{
	(void) s;
	(void) len;
	return n;
}

__attribute__((weak)) void write_pot_entry(const char *text, size_t len)
{
	printf("msgid \"%.*s\"\nmsgstr \"\"\n\n", static_cast<int>(len), text);
}
