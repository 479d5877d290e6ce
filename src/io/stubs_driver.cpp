// Temporary stubs (helper "driver") for the fields, the record reader and
// the platform layer, not landed yet; the real definitions override these
// weak ones. Delete once they are all in.
#include <cstdio>
#include <unistd.h>

#include "field.h"
#include "io.h"
#include "vornmisc.h"

#define WEAK __attribute__((weak))

WEAK void init_fields() {}
WEAK void set_FS() {}
WEAK void set_FIELDWIDTHS() {}
WEAK void set_FPAT() {}
WEAK void set_NF() {}
WEAK void set_NR() {}
WEAK void set_FNR() {}
WEAK const char *current_field_split_name() { return "FS"; }
WEAK void init_io_settings() {}

WEAK char *program_name_from_path(char *arg0)
{
	char *p = arg0;
	for (char *s = arg0; *s != '\0'; s++)
		if (*s == '/' || *s == '\\')
			p = s + 1;
	for (char *s = p; *s != '\0'; s++) {
		if (*s == '.') {
			*s = '\0';
			break;
		}
		if (*s >= 'A' && *s <= 'Z')
			*s = static_cast<char>(*s - 'A' + 'a');
	}
	return p;
}

WEAK void fix_program_arguments(int *, char ***) {}
WEAK int set_binary_mode(int, int) { return TEXT_MODE; }
WEAK bool is_tty(int fd) { return isatty(fd) != 0; }
WEAK bool is_setuid() { return geteuid() != getuid() || getegid() != getgid(); }
