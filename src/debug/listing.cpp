// listing.cpp: the source listing: finding a program file by name, its
// line index, numbered lines, and `list'.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "debug/breakpoints.h"
#include "debug/command.h"
#include "debug/listing.h"
#include "debug/options.h"
#include "debug/shell.h"
#include "io/io.h"
#include "io/vornmisc.h"
#include "values/msg.h"
#include "values/symbol.h"

// Prints numbered source lines by seeking to them through an index of line offsets that is built
// at the first listing of a file. A name is turned into a source entry, the entry is opened and
// checked for changes, then indexed if needed, and only then read. Each successful print makes its
// file the current one and closes the file that was current before. `list' remembers the last line
// and length of its block, so that a plain `list' goes on from there and `-' goes back.
long last_listed_line;
static long last_list_count;

// One buffer serves all listings; it grows to fit the longest line met and is never shrunk.
static char *linebuf;
static size_t linebuf_size;

static bool is_program_file(const source_entry *s)
{
	return s->kind == SOURCE_FILE || s->kind == SOURCE_INCLUDE;
}

source_entry *lookup_source_entry(const char *name)
{
	if (name == nullptr || *name == '\0') {
		debugger_error("no current source file.");
		return nullptr;
	}
	// Compares the pointers, a quick way out for the usual call that passes the current file's own
	// name. Other names are compared as text, and after that by the file they lead to, so a
	// different spelling of the path still finds its entry.
	if (cur_srcfile != nullptr && cur_srcfile->name == name)
		return cur_srcfile;
	for (source_entry *s = srcfiles->next; s != srcfiles; s = s->next)
		if (is_program_file(s) && strcmp(s->name, name) == 0)
			return s;

	struct stat sb;
	int code = 0;
	char *path = find_source(name, &sb, &code, false);
	if (path != nullptr) {
		for (source_entry *s = srcfiles->next; s != srcfiles; s = s->next) {
			if (is_program_file(s) && is_same_source_file(path, s)) {
				free(path);
				return s;
			}
		}
		free(path);
	}
	debugger_error("cannot find source file named `%s' (%s)", name,
		       code != 0 ? strerror(code) : "reason unknown");
	return nullptr;
}

// The offset of every line's start and of the end; a last line without a
// newline ends one byte past the file, which leaves room for the newline
// the listing adds.
static bool find_lines(source_entry *s)
{
	size_t bufsize = s->buffer_size > 0 ? s->buffer_size : 16384;
	char *buf = static_cast<char *>(emalloc(bufsize, "find_lines", "buf"));
	// Room for one offset per line, the end offset and one spare; add_offset doubles it if the
	// file has more lines than were counted before.
	size_t room = static_cast<size_t>(s->line_count > 0 ? s->line_count : 0) + 2;
	off_t *offsets = static_cast<off_t *>(emalloc(room * sizeof(off_t), "find_lines", "s->line_offset"));
	size_t n_offsets = 0;
	offsets[n_offsets++] = 0;
	off_t pos = 0;
	off_t longest = 0;
	char last = '\n';

	auto add_offset = [&](off_t at) {
		if (n_offsets == room) {
			room *= 2;
			offsets = static_cast<off_t *>(erealloc(offsets, room * sizeof(off_t), "find_lines", "s->line_offset"));
		}
		if (at - offsets[n_offsets - 1] > longest)
			longest = at - offsets[n_offsets - 1];
		offsets[n_offsets++] = at;
	};

	ssize_t n;
	if (lseek(s->fd, 0, SEEK_SET) < 0) {
		n = -1;
	} else {
		while ((n = read(s->fd, buf, bufsize)) > 0) {
			for (ssize_t i = 0; i < n; i++) {
				pos++;
				if (buf[i] == '\n')
					add_offset(pos);
			}
			last = buf[n - 1];
		}
	}
	free(buf);
	if (n < 0) {
		debugger_error("can't read source file `%s' (%s)", s->name, strerror(errno));
		free(offsets);
		return false;
	}
	if (pos == 0) {
		fprintf(out_fp, "source file `%s' is empty.\n", s->name);
		free(offsets);
		return false;
	}
	// For the text "ab\ncd" the offsets so far are 0 and 3 with pos at 5. Adding 6 gives the
	// second line a length of 3, its newline included, and a line count of 2.
	if (last != '\n')
		add_offset(pos + 1);
	s->line_offset = offsets;
	// There is one more offset than there are lines, so line k runs from entry k - 1 to entry k.
	s->line_count = static_cast<int32_t>(n_offsets - 1);
	s->max_line_length = static_cast<int32_t>(longest);
	return true;
}

// Opens the entry's file when closed; a file changed since the parse is
// indexed again.
static bool open_for_listing(source_entry *s)
{
	if (s->fd < 0) {
		s->fd = open_source_file(s);
		if (s->fd < 0) {
			debugger_error("can't open source file `%s' for reading (%s)", s->name, strerror(errno));
			return false;
		}
	}
	struct stat sb;
	// The old index no longer fits the text, so it is dropped and print_lines builds a new one.
	// Storing the new time keeps the warning from coming back at every listing, and reopening
	// matters when the file was replaced instead of edited in place.
	if (fstat(s->fd, &sb) == 0 && sb.st_mtime > s->mtime) {
		fprintf(out_fp, "WARNING: source file `%s' modified since program compilation.\n", s->name);
		free(s->line_offset);
		s->line_offset = nullptr;
		s->mtime = sb.st_mtime;
		close(s->fd);
		s->fd = open_source_file(s);
		if (s->fd < 0) {
			debugger_error("can't open source file `%s' for reading (%s)", s->name, strerror(errno));
			return false;
		}
	}
	(void) set_binary_mode(s->fd, BINARY_MODE);
	return true;
}

// The numbered prefix of a listed line; a listing of several lines marks
// the lines with a breakpoint and the line about to run.
static int line_prefix(char *buf, const source_entry *s, long line, bool marked)
{
	// Each format fills eight columns for line numbers of up to four digits, so the text stays
	// aligned with and without marks.
	if (marked) {
		bool here = prog_running && current_source != nullptr && strcmp(current_source, s->name) == 0
			&& current_line == line;
		if (breakpoint_at_line(s->name, line))
			return snprintf(buf, 21, here ? "%-4ld:b=>" : "%-4ld:b  ", line);
		if (here)
			return snprintf(buf, 21, "%-4ld  =>", line);
	}
	return snprintf(buf, 21, "%-8ld", line);
}

long print_lines(const char *name, long start, long count)
{
	source_entry *s = lookup_source_entry(name);
	if (s == nullptr || !open_for_listing(s))
		return -1;
	if (s->line_offset == nullptr && !find_lines(s))
		return -1;
	if (start < 1 || start > s->line_count) {
		debugger_error("line number %ld out of range; `%s' has %d lines", start, name, s->line_count);
		return -1;
	}
	vorn_assert(count > 0);
	// A block that runs past the end is shortened. In a file of 20 lines, start 15 with count 15
	// gives a count of 6.
	if (start + count - 1 > s->line_count)
		count = s->line_count - start + 1;

	if (lseek(s->fd, s->line_offset[start - 1], SEEK_SET) < 0) {
		debugger_error("%s: %s", name, strerror(errno));
		return -1;
	}
	// The prefix may write up to 21 bytes with its terminator; an indexed file has a longest line
	// of at least 1, so the buffer is never smaller than that.
	size_t need = static_cast<size_t>(s->max_line_length) + 20;
	if (linebuf_size < need) {
		linebuf = static_cast<char *>(erealloc(linebuf, need, "print_lines", "linebuf"));
		linebuf_size = need;
	}

	long line = start;
	for (; line < start + count; line++) {
		int plen = line_prefix(linebuf, s, line, count > 1);
		size_t len = static_cast<size_t>(s->line_offset[line] - s->line_offset[line - 1]);
		// Leaves one byte free for the newline that may be added below.
		if (len > linebuf_size - plen - 1)
			len = linebuf_size - plen - 1;
		size_t got = 0;
		// A read may return less than asked or be interrupted by a signal, so it is repeated until
		// the line is complete or the file ends.
		while (got < len) {
			ssize_t n = read(s->fd, linebuf + plen + got, len - got);
			if (n < 0 && errno == EINTR)
				continue;
			if (n < 0) {
				debugger_error("can't read source file `%s' (%s)", name, strerror(errno));
				return -1;
			}
			if (n == 0)
				break;
			got += static_cast<size_t>(n);
		}
		if (got == 0) {
			debugger_error("unexpected eof while reading file `%s', line %ld", name, line);
			return -1;
		}
		// The last line of a file may lack its newline, and the next output has to start on a
		// fresh line.
		if (linebuf[plen + got - 1] != '\n')
			linebuf[plen + got++] = '\n';
		fwrite(linebuf, 1, plen + got, out_fp);
	}

	// Happens only after a full print, so a failed listing does not change the current file.
	if (s != cur_srcfile) {
		if (cur_srcfile != nullptr && cur_srcfile->fd >= 0) {
			close(cur_srcfile->fd);
			cur_srcfile->fd = -1;
		}
		cur_srcfile = s;
	}
	return line - 1;
}

int do_list(command_arg *arg, int)
{
	// The defaults need a current source file. A file name in front of the other arguments
	// replaces its name and is then skipped, so the cases below see the same arguments either way.
	long size = opt_listsize;
	const char *name = cur_srcfile->name;
	long first;
	long count = size;

	bool file_given = arg != nullptr && arg->type == D_string;
	if (file_given) {
		name = arg->a_string;
		arg = arg->next;
	}
	if (arg == nullptr) {
		first = file_given ? 1 : last_listed_line + 1;
	} else if (arg->type == D_int && arg->a_int >= 0) {
		first = arg->a_int - size / 2;
		if (first < 1)
			first = 1;
	} else if (arg->type == D_int) {
		// "-": the lines before the block listed last
		first = last_listed_line - last_list_count - size + 1;
		if (first < 1) {
			if (last_listed_line == last_list_count)
				return 0;
			first = 1;
		}
	} else if (arg->type == D_range) {
		vorn_assert(arg->next != nullptr);
		vorn_assert(arg->next->type == D_int);
		first = arg->a_int;
		// Both ends belong to the range, so 10 to 20 makes 11 lines.
		count = arg->next->a_int - first + 1;
	} else if (arg->type == D_func) {
		INSTRUCTION *fcode = arg->a_node->code;
		if (!file_given)
			name = fcode->source_file();
		first = fcode->source_line - size / 2;
		if (first < 1)
			first = 1;
	} else {
		return 0;
	}

	long last = print_lines(name, first, count);
	// On an error the remembered block stays, and the next `list' goes on from the last good one.
	if (last > 0) {
		last_listed_line = last;
		last_list_count = last - first + 1;
	}
	return 0;
}
