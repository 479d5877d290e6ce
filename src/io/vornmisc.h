// vornmisc.h: the platform layer: program name, binary mode, terminal and
// file tests, buffer sizes, the null device, path conventions.
#ifndef VORN_IO_VORNMISC_H
#define VORN_IO_VORNMISC_H

#include <sys/stat.h>
#include <sys/types.h>

#include "awk.h"

// argv[0] without directory and extension, lower-cased in place.
char *program_name_from_path(char *arg0);
// Start-up hook of the platform; nothing here.
void fix_program_arguments(int *argc, char ***argv);
enum { TEXT_MODE = 0, BINARY_MODE = 1 };
// Answers the previous mode; the mode changes nothing on this host.
int set_binary_mode(int fd, int mode);
// Puts back the mode the standard descriptors had first.
void restore_mode(int fd);
bool is_tty(int fd);
// Effective and real user or group ids differ.
bool is_setuid();

// Whether path names the already read source s (same file, same time,
// the same path up to case and separators).
bool is_same_source_file(const char *path, const source_entry *s);
// A wait status as awk shows it: the exit code, or 256 + the signal.
int normalize_exit_status(int status);

// 16384, or the size of a regular file of 1..16383 bytes; fills *sb.
size_t optimal_buffer_size(int fd, struct stat *sb);
// Opens exactly "/dev/null" with the flags; any other name answers -1.
int open_dos_device(const char *name, int flags);
// Regular files, character devices, FIFOs and sockets can be read; a
// directory sets *is_dir.
bool file_is_readable(const struct stat *sb, bool *is_dir);
bool fd_is_directory(int fd);
// Contains ":", "\\" or "/": never searched along a path.
bool is_path(const char *name);
bool is_dir_punct(int c);
// Marks descriptors above 2 close-on-exec; what is "file" or "pipe",
// direction "to", "from" or "".
void set_close_on_exec(int fd, const char *name, const char *what, const char *direction);
// Nothing: no network layer.
void init_socket_layer();
// A new copy of path with a leading "/dev/env/NAME" replaced by the
// value of that environment variable (empty when unset).
char *expand_dev_env(const char *path);

#endif
