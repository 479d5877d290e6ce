// listing.h: program text from the source files, by line number.
#ifndef VORN_DEBUG_LISTING_H
#define VORN_DEBUG_LISTING_H

#include "awk.h"

// The last line `list' printed, or the position a stop set; 0 at start.
extern long last_listed_line;

// The program file or include file of that name, or null after an error
// line.
source_entry *lookup_source_entry(const char *name);
// Prints count lines from start as "%-8d" and the text; answers the last
// line printed, or -1 after an error line.
long print_lines(const char *name, long start, long count);

#endif
