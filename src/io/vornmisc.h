// vornmisc.h: the platform layer: program name, binary mode, terminal and
// file tests, buffer sizes.
#ifndef VORN_IO_VORNMISC_H
#define VORN_IO_VORNMISC_H

#include "../awk.h"

// argv[0] without directory and extension, lower-cased in place.
char *program_name_from_path(char *arg0);
// Start-up hook of the platform; nothing here.
void fix_program_arguments(int *argc, char ***argv);
enum { TEXT_MODE = 0, BINARY_MODE = 1 };
// Answers the previous mode; the mode changes nothing on this host.
int set_binary_mode(int fd, int mode);
bool is_tty(int fd);
// Effective and real user or group ids differ.
bool is_setuid();

#endif
