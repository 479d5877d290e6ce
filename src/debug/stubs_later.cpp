// stubs_later.cpp: TEMPORARY weak stand-ins for the debugger's frames,
// eval, dump, trace and restart, until those land: the commands parse and
// answer nothing.
#include "debug/command.h"
#include "debug/shell.h"

#define LATER_HANDLER(name) \
	__attribute__((weak)) int name(command_arg *, int) { return 0; }

LATER_HANDLER(do_backtrace)
LATER_HANDLER(do_down)
LATER_HANDLER(do_dump)
LATER_HANDLER(do_eval)
LATER_HANDLER(do_frame)
LATER_HANDLER(do_print_f)
LATER_HANDLER(do_set_var)
LATER_HANDLER(do_up)

__attribute__((weak)) void dump_instruction(INSTRUCTION *, print_func_t, FILE *, bool)
{
}

__attribute__((weak)) int restart_debugger()
{
	return 0;
}
