// source.h: the program sources (command-line text, files, includes,
// libraries) and the reading of all of them as one stream for the lexer.
#ifndef VORN_SOURCE_H
#define VORN_SOURCE_H

#include <sys/stat.h>
#include <sys/types.h>
#include <ctime>
#include <cstdarg>

#include "../awk.h"

enum source_kind {
	SOURCE_TEXT = 1,
	SOURCE_STDIN = 2,
	SOURCE_FILE = 3,
	SOURCE_INCLUDE = 4,
	SOURCE_LIBRARY = 5,
};

struct line_reader;

struct source_entry {
	source_entry *next, *prev;   // ring; the head is never a source
	int32_t kind;
	char *name;                  // as written; for SOURCE_TEXT the text itself
	char *full_path;
	time_t mtime;
	struct stat file_status;
	int32_t line_count;
	uint32_t buffer_size;
	char *buffer;
	int32_t fd;
	char *saved_scan_pos;
	char *saved_scan_end;
	char *saved_token_pos;
	char *saved_buffer_begin;
	int32_t saved_last_token;
	bool has_saved_position;
	INSTRUCTION *comment;
	const char *saved_namespace;
	line_reader *reader;         // AWKREADFUNC stream of this source
};

// Head of the source ring of the current parse context. The context code
// points it at its own ring; until then it names the main ring below.
extern source_entry *srcfiles;
extern source_entry *current_source_entry;

typedef ssize_t (*source_reader_t)(int fd, void *buf, size_t count);
typedef int (*source_closer_t)(int fd);
extern source_reader_t source_reader;
extern source_closer_t source_closer;

source_entry *add_source(int kind, const char *name, source_entry *list,
			 bool *already_included, int *errcode);
source_entry *do_add_srcfile(int kind, const char *name, char *full_path,
			     source_entry *before);
void free_source(source_entry *s);
char *get_src_buf();
ssize_t read_source_line(int fd, void *dest, size_t count);
int close_source_line_reader(int fd);
void next_source();
void enter_include(source_entry *s);
void print_include_chain();

void warning_at_line(int line, const char *fmt, ...) VORN_PRINTF(2, 3);
void lintwarn_at_line(int line, const char *fmt, ...) VORN_PRINTF(2, 3);
void error_at_line(int line, const char *fmt, ...) VORN_PRINTF(2, 3);

// A fresh empty ring head (for parse contexts).
void init_source_ring(source_entry *head);

// Program-file search and the file layer (owned by io; declared here until
// their headers land).
char *find_source(const char *name, struct stat *sb, int *errcode, bool is_library);
int open_source_file(source_entry *s);
bool is_same_source_file(const char *path, const source_entry *s);
size_t optimal_buffer_size(int fd, struct stat *sb);

#endif
