// inspect.h: the debugger's view of the program's values: names resolved
// in the selected frame, and the value lines of `print'.
#ifndef VORN_DEBUG_INSPECT_H
#define VORN_DEBUG_INSPECT_H

#include "awk.h"
#include "values/symbol.h"

// The selected frame: 0 the running one, fcall_count the main program; 0
// again before every instruction.
extern long cur_frame;

// Frame num (0 ... fcall_count) of the running program.
NODE *find_frame(long num);
// Where frame num stands: the instruction about to run (frame 0), or the
// call that made frame num-1; *src is the frame's file.
INSTRUCTION *frame_position(long num, const char **src);
// The selected frame's function; null in the main program or when the
// program does not run.
NODE *frame_function();
// "name(p1, p2)", with " in file `%s', line %d\n" when asked.
void print_func_signature(NODE *func, print_func_t print_func, FILE *fp, bool with_location);
// "main()" or the signature, then " at `%s':%d".
void print_frame_position(NODE *func, const char *file, long line);
// "#%ld\t " (frame 0) or "#%ld\tin ", the frame's position and a newline.
void print_numbered_frame(long num);

// The variable of that name, or the parameter of the selected frame (the
// array an array parameter refers to); null after "no symbol" was written.
// *pname is set for a parameter.
NODE *resolve_symbol(const char *name, const char **pname);
// The value line of a variable, array, untyped name or function.
void show_symbol_value(NODE *symbol, bool is_param);
void show_field(long n);

#endif
