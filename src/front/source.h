// source.h: the program sources (command-line text, files, includes,
// libraries) and the reading of all of them as one stream for the lexer.
#ifndef VORN_SOURCE_H
#define VORN_SOURCE_H

#include <sys/stat.h>
#include <sys/types.h>
#include <ctime>
#include <cstdarg>

#include "awk.h"

// srcfiles, the head of the current context's ring, is in values/symbol.h.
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


#endif
