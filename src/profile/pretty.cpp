// pretty.cpp: the pretty-printer: compiled instruction lists back to
// program text.
#include "profile/pretty.h"

#include "values/msg.h"

// ---------------------------------------------------------------- literals

// The two-character escapes; a regexp keeps its own backslashes.
static int escape_letter(unsigned char c, int delim)
{
	switch (c) {
	case 7: return 'a';
	case 8: return 'b';
	case 12: return 'f';
	case 10: return 'n';
	case 13: return 'r';
	case 9: return 't';
	case 11: return 'v';
	case '\\': return delim == '"' ? '\\' : 0;
	default: return 0;
	}
}

char *pp_string_or_typed_regex(const char *in, size_t len, int delim, bool typed)
{
	vorn_assert(delim == '"' || delim == '/');
	size_t size = len + (typed ? 5 : 4);
	char *obuf = static_cast<char *>(emalloc(size, "pp_string", "obuf"));
	size_t o = 0;
	// grows before each byte so that an octal escape and the closing
	// delimiter always fit
	auto room = [&](size_t need) {
		while (size - o < need) {
			size *= 2;
			obuf = static_cast<char *>(erealloc(obuf, size, "pp_string", "obuf"));
		}
	};
	if (typed)
		obuf[o++] = '@';
	obuf[o++] = static_cast<char>(delim);
	for (size_t i = 0; i < len; i++) {
		unsigned char c = static_cast<unsigned char>(in[i]);
		room(8);
		int letter;
		if (c == '"' && delim == '"') {
			obuf[o++] = '\\';
			obuf[o++] = '"';
		} else if ((letter = escape_letter(c, delim)) != 0) {
			obuf[o++] = '\\';
			obuf[o++] = static_cast<char>(letter);
		} else if (c < 0x20 || c > 0x7e) {
			// NUL, other control bytes and everything above ASCII
			snprintf(obuf + o, 5, "\\%03o", c);
			o += 4;
		} else {
			obuf[o++] = static_cast<char>(c);
		}
	}
	room(2);
	obuf[o++] = static_cast<char>(delim);
	obuf[o] = '\0';
	return obuf;
}

void print_string_literal(print_func_t print_func, FILE *fp, const char *str, size_t len,
                          int delim, bool break_lines)
{
	char *text = pp_string(str, len, delim);
	size_t count = 0;
	for (const char *p = text; *p != '\0'; p++) {
		print_func(fp, "%c", *p);
		if (break_lines && ++count >= 70 && p[1] != '\0') {
			print_func(fp, "%c\n%c", delim, delim);
			count = 0;
		}
	}
	free(text);
}
