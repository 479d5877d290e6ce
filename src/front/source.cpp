// source.cpp: the source ring, reading sources into the lexer's buffer,
// switching into include files and back.
#include "front/source.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "front/lexer.h"
#include "front/namespace.h"
#include "front/tokens.h"
#include "io/io.h"
#include "io/vornmisc.h"
#include "values/symbol.h"
#include "values/msg.h"

// Feeds the program's sources to the lexer one after another from a circular list whose head is a
// sentinel. add_source links an entry, get_src_buf opens the current one and refills its buffer,
// and next_source closes it and steps on. An include must stand just before its includer:
// enter_include parks the lexer's position in the includer, and stepping on from the include
// arrives back there and restores it. The functions share the lexer's globals, whose pointers lead
// into the current entry's text and so have to be reset whenever that text moves or is freed.
source_entry *current_source_entry;
source_reader_t source_reader;
source_closer_t source_closer;

static ssize_t plain_read(int fd, void *buf, size_t count) { return read(fd, buf, count); }
static int plain_close(int fd) { return close(fd); }

// AWKREADFUNC, read once for the reader and the closer.
static bool reads_by_lines()
{
	// Reader and closer must agree: close_source_line_reader stops with a fatal error when no line
	// reader was set up for the descriptor.
	static const bool by_lines = getenv("AWKREADFUNC") != nullptr;
	return by_lines;
}

// The ring of the current context, made on first use.
static source_entry *source_head()
{
	if (srcfiles == nullptr) {
		srcfiles = static_cast<source_entry *>(emalloc(sizeof(source_entry), "source_head", "srcfiles"));
		init_source_ring(srcfiles);
		// The context keeps its own pointer to the ring, so a ring made late has to be stored
		// there as well.
		if (curr_ctxt != nullptr)
			curr_ctxt->srcfiles = srcfiles;
	}
	return srcfiles;
}

// Links the new entry in front of `before`; with the ring's head as `before` that is the end of
// the list. The name is copied, but `full_path` is stored as it is, so the caller must not free it
// afterwards.
source_entry *do_add_srcfile(int kind, const char *name, char *full_path, source_entry *before)
{
	source_entry *s = static_cast<source_entry *>(ezalloc(sizeof(source_entry), "do_add_srcfile", "s"));
	s->kind = kind;
	s->name = estrdup(name, strlen(name));
	s->full_path = full_path;
	// -1 means not open; together with a null buffer it tells get_src_buf that this is the first
	// read.
	s->fd = -1;
	s->next = before;
	s->prev = before->prev;
	before->prev->next = s;
	before->prev = s;
	return s;
}

// Does not unlink: the neighbours still point at the entry unless the caller has taken it out of
// the ring.
void free_source(source_entry *s)
{
	free(s->line_offset);
	free(s->name);
	free(s);
}

static const char *errno_text(int code)
{
	// strerror(0) would describe a failure as a success.
	return code == 0 ? "reason unknown" : strerror(code);
}

// A null result has two meanings: the file was not found, with the reason in *errcode, or it is a
// duplicate to be skipped, with *already_included set. Without an `errcode` pointer a missing file
// is fatal instead.
source_entry *add_source(int kind, const char *name, source_entry *list,
			 bool *already_included, int *errcode)
{
	if (already_included != nullptr)
		*already_included = false;
	if (errcode != nullptr)
		*errcode = 0;
	if (list == nullptr)
		list = source_head();

	// These have no path to compare, so they are added without the duplicate check.
	if (kind == SOURCE_TEXT || kind == SOURCE_STDIN)
		return do_add_srcfile(kind, name, nullptr, list);

	struct stat sbuf;
	int code = 0;
	char *path = find_source(name, &sbuf, &code, kind == SOURCE_LIBRARY);
	if (path == nullptr) {
		if (errcode != nullptr) {
			*errcode = code;
			return nullptr;
		}
		if (kind == SOURCE_LIBRARY)
			fatal("can't open shared library `%s' for reading (%s)", name, errno_text(code));
		fatal("can't open source file `%s' for reading (%s)", name, errno_text(code));
	}

	// The whole ring, the entry being read included: a file that includes
	// itself must be caught here.
	source_entry *head = source_head();
	for (source_entry *s = head->next; s != head; s = s->next) {
		if (s->kind != SOURCE_FILE && s->kind != SOURCE_INCLUDE && s->kind != SOURCE_LIBRARY)
			continue;
		// From here on `s` is the same file as the one being added; the two kinds decide whether
		// that is allowed, fatal or a duplicate to skip.
		if (!is_same_source_file(path, s))
			continue;
		if (kind == SOURCE_FILE) {
			if (s->kind == SOURCE_INCLUDE)
				fatal("can't include `%s' and use it as a program file", name);
			break;  // a program file may be named twice
		}
		if (kind == SOURCE_INCLUDE && s->kind == SOURCE_FILE)
			fatal("can't include `%s' and use it as a program file", name);
		if (do_lint()) {
			int line = current_line;
			if (line > 1 && last_token == NEWLINE)
				line--;
			if (kind == SOURCE_LIBRARY)
				lintwarn_at_line(line, "already loaded shared library `%s'", name);
			else
				lintwarn_at_line(line, "already included source file `%s'", name);
		}
		// No entry takes over the path on this way out.
		free(path);
		if (already_included != nullptr)
			*already_included = true;
		return nullptr;
	}

	source_entry *s = do_add_srcfile(kind, name, path, list);
	s->file_status = sbuf;
	s->mtime = sbuf.st_mtime;
	return s;
}

// ---------------------------------------------------------------- reading

static char empty_text[1];

// The first part of a command-line text, or its last line again with the
// newline it lacked.
static char *get_text_buf(source_entry *s)
{
	static bool empty_remarked;

	// An empty text leaves buffer_size at 0, so the comparison with lexptr_begin is what shows
	// that it has been handed out already.
	if (s->buffer_size == 0 && s->buffer == nullptr && !s->has_saved_position
	    && lexptr_begin != s->name) {
		size_t len = strlen(s->name);
		s->buffer_size = static_cast<uint32_t>(len);
		// The text is scanned in place, without a copy, so s->name must live as long as the lexer
		// points into it.
		lexptr = lexptr_begin = lexeme = s->name;
		lexend = s->name + len;
		current_line = 1;
		if (len == 0) {
			if (do_lint() && !empty_remarked) {
				empty_remarked = true;
				lintwarn("empty program text on command line");
			}
			end_of_source = true;
		}
		return s->name;
	}

	char *text = s->name;
	size_t len = strlen(text);
	// Nothing is left to add: the newline was there from the start, or the copy made below has
	// been used up.
	if (s->buffer != nullptr || len == 0 || text[len - 1] == '\n') {
		end_of_source = true;
		return s->buffer != nullptr ? s->buffer : text;
	}
	// For the text "BEGIN {}\nx=1" with the lexer at its end, the last line has 3 bytes, the copy
	// holds "x=1\n", lexptr becomes copy + 3 and lexend copy + 4. The lexer thus sees one more
	// character, the newline, and still has the line's start for messages.
	char *pos = lexptr != nullptr ? lexptr : text + len;
	char *line = pos;
	while (line > text && line[-1] != '\n')
		line--;
	size_t linelen = static_cast<size_t>(text + len - line);
	char *copy = static_cast<char *>(emalloc(linelen + 1, "get_src_buf", "buf"));
	memcpy(copy, line, linelen);
	copy[linelen] = '\n';
	s->buffer = copy;
	lexptr = copy + (pos - line);
	lexend = copy + linelen + 1;
	// A token that began on an earlier line is not in the copy, so it is taken to start at the
	// copy's beginning.
	if (lexeme != nullptr && lexeme >= line && lexeme <= text + len)
		lexeme = copy + (lexeme - line);
	else
		lexeme = copy;
	lexptr_begin = copy;
	thisline = nullptr;
	return copy;
}

// Returns null when no source is left. The end of a single source is reported through
// end_of_source with a non-null result.
char *get_src_buf()
{
	static bool reader_chosen;
	static bool empty_remarked;

	if (!reader_chosen) {
		reader_chosen = true;
		source_reader = reads_by_lines() ? read_source_line : plain_read;
	}
	source_entry *head = source_head();
	if (current_source_entry == nullptr || current_source_entry == head)
		return nullptr;
	source_entry *s = current_source_entry;
	if (s->kind == SOURCE_TEXT)
		return get_text_buf(s);

	bool first_read = false;
	size_t kept = 0;
	if (s->fd == -1 && s->buffer == nullptr) {
		current_source = s->name;
		s->fd = open_source_file(s);
		if (s->fd < 0) {
			int e = errno;
			current_source = nullptr;
			error("can't open source file `%s' for reading (%s)", s->name, strerror(e));
			// An unreadable source counts as an error but not as the end of the program: it is
			// treated as empty so that the sources after it are still read.
			error_count++;
			s->fd = -1;
			end_of_source = true;
			return empty_text;
		}
		struct stat sbuf;
		size_t size = optimal_buffer_size(s->fd, &sbuf);
		if (size < 128)
			size = 128;
		s->buffer_size = static_cast<uint32_t>(size);
		s->buffer = static_cast<char *>(emalloc(size, "get_src_buf", "sourcefile->buf"));
		current_line = 1;
		lexptr = lexptr_begin = lexeme = lexend = s->buffer;
		first_read = true;
	} else {
		// keep the line the current token starts in, for error reports
		char *tokpos = lexeme != nullptr ? lexeme : lexptr;
		// A token start outside the unread part of this buffer cannot be used for pointer
		// arithmetic; the scan position stands in for it.
		if (tokpos == nullptr || tokpos < s->buffer || tokpos > lexptr)
			tokpos = lexptr;
		char *linestart = tokpos;
		while (linestart > s->buffer && linestart[-1] != '\n')
			linestart--;
		ptrdiff_t keep = lexptr != nullptr ? lexptr - linestart : 0;
		if (keep < 1) {
			lexptr = lexptr_begin = lexeme = s->buffer;
		} else {
			// Offsets are taken before the buffer is resized or shifted, because erealloc may move
			// it and leave the old pointers dangling.
			ptrdiff_t tokoff = lexptr - tokpos;
			ptrdiff_t lineoff = linestart - s->buffer;
			// Keeps at least half the buffer free for the read. With 128 bytes and 70 to keep, the
			// buffer grows to 256 and 186 are free; with 64 to keep it stays. A read with no room
			// would return 0 and look like the end of the source.
			if (static_cast<size_t>(keep) > s->buffer_size / 2) {
				s->buffer_size *= 2;
				s->buffer = static_cast<char *>(erealloc(s->buffer, s->buffer_size, "get_src_buf", "sourcefile->buf"));
			}
			memmove(s->buffer, s->buffer + lineoff, static_cast<size_t>(keep));
			lexptr_begin = s->buffer;
			lexptr = s->buffer + keep;
			lexeme = lexptr - tokoff;
			kept = static_cast<size_t>(keep);
		}
		thisline = nullptr;
	}

	ssize_t n = source_reader(s->fd, s->buffer + kept, s->buffer_size - kept);
	if (n == -1) {
		int e = errno;
		error("can't read sourcefile `%s' (%s)", s->name, strerror(e));
		error_count++;
		end_of_source = true;
		// No new bytes arrived, so nothing may appear unread.
		lexend = lexptr;
		return s->buffer;
	}
	// lexptr stands right behind the kept bytes, which is where the read began storing.
	lexend = lexptr + n;
	if (n == 0) {
		if (first_read && do_lint() && !empty_remarked) {
			empty_remarked = true;
			int save = current_line;
			current_line = 0;
			lintwarn("source file `%s' is empty", s->name);
			current_line = save;
		}
		end_of_source = true;
	}
	return s->buffer;
}

// ---------------------------------------------------------------- AWKREADFUNC

// One line per read. Each source has its own stream, and what did not fit
// into the caller's room is handed out by the next call.
struct line_reader {
	FILE *fp;
	int fd;
	// line[pos..len) is what has been read but not yet handed out.
	size_t len, pos;
	char line[16384];
};

ssize_t read_source_line(int fd, void *dest, size_t count)
{
	source_entry *s = current_source_entry;
	line_reader *r = s != nullptr ? s->reader : nullptr;
	if (r == nullptr || r->fd != fd) {
		FILE *fp = fdopen(fd, "r");
		if (fp == nullptr) {
			fprintf(stderr, "ugh. fdopen: %s\n", strerror(errno));
			exit(1);
		}
		r = static_cast<line_reader *>(ezalloc(sizeof(line_reader), "read_source_line", "reader"));
		r->fp = fp;
		r->fd = fd;
		if (s != nullptr) {
			free(s->reader);
			s->reader = r;
		}
	}
	if (r->pos >= r->len) {
		r->len = r->pos = 0;
		int c;
		// A line longer than 16383 bytes is taken in pieces; the rest stays in the stream for
		// later calls.
		while (r->len < sizeof r->line - 1 && (c = getc(r->fp)) != EOF) {
			r->line[r->len++] = static_cast<char>(c);
			if (c == '\n')
				break;
		}
		// Follows read(): 0 at the end, -1 on error. A last line without a newline has len > 0 and
		// is still delivered.
		if (r->len == 0)
			return ferror(r->fp) ? -1 : 0;
	}
	size_t n = r->len - r->pos;
	// With room for 128 bytes each time, a 300-byte line goes out as 128, 128 and 44.
	if (n > count)
		n = count;
	memcpy(dest, r->line + r->pos, n);
	r->pos += n;
	return static_cast<ssize_t>(n);
}

int close_source_line_reader(int fd)
{
	source_entry *s = current_source_entry;
	line_reader *r = s != nullptr ? s->reader : nullptr;
	if (r == nullptr || r->fd != fd)
		fatal("debugging read/close screwed up!");
	// fclose closes the descriptor too, so the caller must not close it again.
	int ret = fclose(r->fp);
	free(r);
	s->reader = nullptr;
	return ret;
}

// ---------------------------------------------------------------- switching

void next_source()
{
	static bool closer_chosen;
	if (!closer_chosen) {
		closer_chosen = true;
		source_closer = reads_by_lines() ? close_source_line_reader : plain_close;
	}
	source_entry *head = source_head();
	source_entry *s = current_source_entry;
	if (s == nullptr || s == head)
		return;

	end_of_source = false;
	newline_remarked = false;
	s->line_count = current_line;
	if (s->fd >= 0) {
		// Standard input is left open; the entry merely forgets its descriptor.
		if (s->fd != fileno(stdin))
			source_closer(s->fd);
		s->fd = -1;
	}
	// The lexer's pointers may still lead into this buffer; each path below replaces them before
	// returning.
	free(s->buffer);
	s->buffer = nullptr;
	s->saved_buffer_begin = nullptr;

	// Libraries stay in the ring for the duplicate check but have no text to scan.
	do
		s = s->next;
	while (s != head && s->kind == SOURCE_LIBRARY);
	current_source_entry = s;
	if (s == head) {
		lexptr = lexend = lexptr_begin = lexeme = thisline = nullptr;
		return;
	}
	// An includer is being resumed: this mirrors enter_include. Its buffer and descriptor were
	// left untouched, so the saved pointers are still valid.
	if (s->has_saved_position) {
		s->has_saved_position = false;
		lexptr = s->saved_scan_pos;
		lexend = s->saved_scan_end;
		lexeme = s->saved_token_pos;
		lexptr_begin = s->saved_buffer_begin;
		last_token = s->saved_last_token;
		current_line = s->line_count;
		// command-line text has no file name to show
		current_source = s->kind == SOURCE_TEXT ? nullptr : s->name;
		current_namespace = s->saved_namespace;
	} else {
		lexptr = lexend = lexptr_begin = lexeme = nullptr;
		// get_src_buf sets the line to 1 and the name when it opens the source.
		current_line = 0;
		current_source = nullptr;
		last_token = 0;
		current_namespace = default_namespace_name;
	}
	thisline = nullptr;
}

// `inc` must already be linked in front of the current entry, otherwise next_source would not come
// back to the includer. There has to be a current entry, since it is used unchecked.
void enter_include(source_entry *inc)
{
	source_entry *s = current_source_entry;
	s->saved_scan_pos = lexptr;
	s->saved_scan_end = lexend;
	s->saved_buffer_begin = lexptr_begin;
	s->saved_token_pos = lexeme;
	s->saved_last_token = last_token;
	s->saved_namespace = current_namespace;
	s->line_count = current_line;
	s->has_saved_position = true;

	current_source_entry = inc;
	lexptr = lexend = lexptr_begin = lexeme = thisline = nullptr;
	current_source = nullptr;
	last_token = 0;
	end_of_source = false;
	newline_remarked = false;
	current_namespace = default_namespace_name;
}

// Walks outwards from the current include: the entry after an include is the one that included it.
// The walk ends at the first entry that is not itself an include.
void print_include_chain()
{
	int save = current_line;
	current_line = 0;
	source_entry *head = source_head();
	source_entry *s = current_source_entry;
	bool first = true;
	while (s != nullptr && s != head && s->kind == SOURCE_INCLUDE) {
		s = s->next;
		// an includer is open, or (command-line text) holds a saved position
		if (s == head || (s->fd < 0 && !s->has_saved_position))
			break;
		int line = s->line_count;
		if (s->saved_last_token == NEWLINE)
			line--;
		bool is_file = s->kind == SOURCE_FILE || s->kind == SOURCE_INCLUDE;
		message("%s %s:%d%c", first ? "In file included from" : "                 from",
			is_file ? s->name : "cmd. line", line,
			s->kind == SOURCE_INCLUDE ? ',' : ':');
		first = false;
	}
	current_line = save;
}

// ---------------------------------------------------------------- messages

static void message_at_line(bool isfatal, const char *prefix, int line, const char *fmt, va_list args)
	VORN_PRINTF(4, 0);

// err has no line parameter, so the line is passed to it through current_line and the real value
// put back afterwards.
static void message_at_line(bool isfatal, const char *prefix, int line, const char *fmt, va_list args)
{
	print_include_chain();
	int save = current_line;
	current_line = line;
	err(isfatal, prefix, fmt, args);
	current_line = save;
}

void warning_at_line(int line, const char *fmt, ...)
{
	va_list args;
	va_start(args, fmt);
	message_at_line(false, "warning: ", line, fmt, args);
	va_end(args);
}

void lintwarn_at_line(int line, const char *fmt, ...)
{
	va_list args;
	va_start(args, fmt);
	// When lint warnings are set to be fatal, the prefix has to say so too.
	bool isfatal = lint_func == report_fatal;
	message_at_line(isfatal, isfatal ? "fatal: " : "warning: ", line, fmt, args);
	va_end(args);
}

void error_at_line(int line, const char *fmt, ...)
{
	va_list args;
	va_start(args, fmt);
	message_at_line(false, "error: ", line, fmt, args);
	va_end(args);
	error_count++;
}
