// vornmisc.cpp: the platform layer. The design grew up on a DOS host;
// here binary mode is bookkeeping only and "/dev/null" is an ordinary file.
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "io/vornmisc.h"
#include "values/msg.h"

// Wraps the host calls the rest of the program needs: names and paths, descriptor modes, file
// tests and exit statuses. The only state kept between calls is std_modes with initial_mode,
// written by set_binary_mode and read back by restore_mode. The program name points into the
// caller's own buffer, which is changed, while expand_dev_env answers a new string.
char *program_name_from_path(char *arg0)
{
	char *p = arg0;
	char *s = strrchr(p, '\\');
	if (s != nullptr)
		p = s + 1;
	s = strrchr(p, '/');
	if (s != nullptr)
		p = s + 1;
	// Searched only once the directory is cut off: "./Vorn.exe" becomes "Vorn.exe" and then
	// "vorn", where an earlier search would stop at the leading dot.
	s = strchr(p, '.');
	if (s != nullptr)
		*s = '\0';
	for (s = p; *s != '\0'; s++)
		if (*s >= 'A' && *s <= 'Z')
			*s = static_cast<char>(*s - 'A' + 'a');
	return p;
}

void fix_program_arguments(int *, char ***)
{
}

// The mode each standard descriptor was last given, and the first one seen.
static int std_modes[3];
// -1 means no mode has been recorded yet, so restore_mode does nothing before the first
// set_binary_mode on descriptors 0 to 2.
static int initial_mode = -1;

int set_binary_mode(int fd, int mode)
{
	if (fd < 0 || fd > 2)
		return TEXT_MODE;
	int old = std_modes[fd];
	if (initial_mode == -1)
		initial_mode = old;
	std_modes[fd] = mode;
	return old;
}

void restore_mode(int fd)
{
	if (initial_mode != -1 && fd >= 0 && fd <= 2)
		std_modes[fd] = initial_mode;
}

bool is_tty(int fd)
{
	return isatty(fd) != 0;
}

bool is_setuid()
{
	return geteuid() != getuid() || getegid() != getgid();
}

size_t optimal_buffer_size(int fd, struct stat *sb)
{
	memset(sb, 0, sizeof(*sb));
	if (fstat(fd, sb) == -1)
		fatal("can't stat fd %d (%s)", fd, strerror(errno));
	// An empty file, or one whose size is not known in advance, falls through to the full 16384.
	if (S_ISREG(sb->st_mode) && sb->st_size > 0 && sb->st_size < 16384)
		return static_cast<size_t>(sb->st_size);
	return 16384;
}

int open_dos_device(const char *name, int flags)
{
	if (strcmp(name, "/dev/null") != 0)
		return -1;
	return open(name, flags, 0666);
}

bool file_is_readable(const struct stat *sb, bool *is_dir)
{
	*is_dir = false;
	mode_t m = sb->st_mode;
	if (S_ISREG(m) || S_ISCHR(m) || S_ISFIFO(m) || S_ISSOCK(m))
		return true;
	if (S_ISDIR(m))
		*is_dir = true;
	return false;
}

bool fd_is_directory(int fd)
{
	struct stat sb;
	return fstat(fd, &sb) == 0 && S_ISDIR(sb.st_mode);
}

bool is_dir_punct(int c)
{
	return c == ':' || c == '\\' || c == '/';
}

bool is_path(const char *name)
{
	for (; *name != '\0'; name++)
		if (is_dir_punct(static_cast<unsigned char>(*name)))
			return true;
	return false;
}

static inline int fold(int c)
{
	return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

bool is_same_source_file(const char *path, const source_entry *s)
{
	struct stat sb;
	if (stat(path, &sb) != 0)
		return false;
	if (sb.st_dev != s->file_status.st_dev || sb.st_ino != s->file_status.st_ino
	    || sb.st_mtime != s->mtime || s->full_path == nullptr)
		return false;
	const char *a = path;
	const char *b = s->full_path;
	for (;; a++, b++) {
		int ca = static_cast<unsigned char>(*a);
		int cb = static_cast<unsigned char>(*b);
		bool sep_a = ca == '/' || ca == '\\';
		bool sep_b = cb == '/' || cb == '\\';
		// Two separators match whichever way they lean. The end of both strings is reached only
		// together, because a terminator against any other byte fails here first.
		if (!(sep_a && sep_b) && fold(ca) != fold(cb))
			return false;
		if (ca == '\0')
			return true;
	}
}

void set_close_on_exec(int fd, const char *name, const char *what, const char *direction)
{
	// The standard descriptors must stay open in child programs.
	if (fd <= 2)
		return;
	if (fcntl(fd, F_SETFD, FD_CLOEXEC) < 0)
		warning("%s %s `%s': could not set close-on-exec: %s", what, direction, name, strerror(errno));
}

void init_socket_layer()
{
}

char *expand_dev_env(const char *path)
{
	static const char prefix[] = "/dev/env/";
	const size_t plen = sizeof(prefix) - 1;
	if (strncmp(path, prefix, plen) != 0)
		return estrdup(path, strlen(path));
	const char *name = path + plen;
	const char *rest = strchr(name, '/');
	size_t nlen = rest != nullptr ? static_cast<size_t>(rest - name) : strlen(name);
	// With no further slash, rest becomes the empty tail, so the copy below needs no special case.
	// For "/dev/env/HOME/x" with HOME set to "/u", nlen is 4, rest is "/x" and the result is
	// "/u/x".
	if (rest == nullptr)
		rest = name + nlen;
	char *var = estrdup(name, nlen);
	const char *val = getenv(var);
	free(var);
	if (val == nullptr)
		val = "";
	size_t vlen = strlen(val);
	size_t rlen = strlen(rest);
	char *out = static_cast<char *>(emalloc(vlen + rlen + 1, "expand_dev_env", "out"));
	memcpy(out, val, vlen);
	memcpy(out + vlen, rest, rlen + 1);
	return out;
}

int normalize_exit_status(int status)
{
	if (WIFEXITED(status))
		return WEXITSTATUS(status);
	if (WIFSIGNALED(status))
		return 256 + WTERMSIG(status);
	return status;
}
