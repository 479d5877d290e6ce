// Temporary weak stubs: a plain program-file search and open until the io
// component lands; the real definitions override them.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../front/source.h"
#include "../values/msg.h"

// Finds and opens program files for the lexer until the io component supplies its own versions.
// find_source builds each candidate name through try_path, which answers a malloc'ed path only
// when stat succeeds and leaves the status in the caller's sb. open_source_file then opens the
// stored full_path, and is_same_source_file compares a path with an earlier source by device,
// inode, time and name.
static char *try_path(const char *name, const char *suffix, struct stat *sb)
{
	size_t len = strlen(name) + strlen(suffix) + 1;
	char *path = static_cast<char *>(malloc(len));
	snprintf(path, len, "%s%s", name, suffix);
	if (stat(path, sb) == 0)
		return path;
	free(path);
	return nullptr;
}

__attribute__((weak)) char *find_source(const char *name, struct stat *sb, int *errcode, bool is_library)
{
	*errcode = 0;
	if (name == nullptr || *name == '\0')
		return nullptr;
	char *path = try_path(name, "", sb);
	if (path == nullptr) {
		// The error reported is the one for the name as given, not for the attempt with the
		// suffix.
		int first = errno;
		// A name with a slash is not retried; a plain "lib" may become "lib.awk".
		if (!is_library && !do_traditional() && strchr(name, '/') == nullptr)
			path = try_path(name, ".awk", sb);
		if (path == nullptr)
			*errcode = first;
	}
	return path;
}

__attribute__((weak)) int open_source_file(source_entry *s)
{
	if (s->kind == SOURCE_STDIN)
		return fileno(stdin);
	if (s->kind != SOURCE_FILE && s->kind != SOURCE_INCLUDE)
		return -1;
	if (strcmp(s->full_path, "-") == 0 || strcmp(s->full_path, "/dev/stdin") == 0)
		return fileno(stdin);
	return open(s->full_path, O_RDONLY);
}

__attribute__((weak)) bool is_same_source_file(const char *path, const source_entry *s)
{
	struct stat sb;
	if (stat(path, &sb) != 0)
		return false;
	if (sb.st_dev != s->file_status.st_dev || sb.st_ino != s->file_status.st_ino
	    || sb.st_mtime != s->mtime)
		return false;
	return s->full_path != nullptr && strcasecmp(path, s->full_path) == 0;
}

__attribute__((weak)) size_t optimal_buffer_size(int fd, struct stat *sb)
{
	// A failed fstat still gives a usable size.
	if (fstat(fd, sb) != 0 || sb->st_blksize <= 0)
		return 8192;
	size_t size = static_cast<size_t>(sb->st_blksize);
	if (S_ISREG(sb->st_mode) && sb->st_size > 0 && static_cast<size_t>(sb->st_size) < size)
		size = static_cast<size_t>(sb->st_size);
	return size;
}
