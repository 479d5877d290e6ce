// stepping.h: the check before every instruction of the debugged program
// (breakpoints, watchpoints, the stepping commands) and the report of a
// stop.
#ifndef VORN_DEBUG_STEPPING_H
#define VORN_DEBUG_STEPPING_H

#include "awk.h"

// What the current stepping command measures against, and what stopped.
struct stop_state {
	long fcall_count;       // call depth the command compares with
	long sourceline;        // line the step started at; 0 none
	const char *source;     // its file
	INSTRUCTION *pc;        // target of `until' with a location, and of `return'
	long repeat_count;      // candidate stops still to pass
	bool print_frame;       // write the frame position at the next stop
	bool print_ret;         // `finish' writes the returned value
	int break_point;        // number of the breakpoint that stopped, 0 none
	int watch_point;        // number of the watchpoint that stopped, 0 none
	bool (*check_func)(INSTRUCTION **pi);
	int command;            // D_finish, D_next ... of the current command, 0 none
};
extern stop_state stop;

// The instruction about to execute.
extern INSTRUCTION *cur_pc;

// Clears the stepping state before a run.
void reset_stop_state();

// Reports the stop and reads commands until one resumes execution;
// answers that command's code.
int next_command();

#endif
