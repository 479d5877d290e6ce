// stubs_later.cpp: TEMPORARY weak stand-ins for the debugger's stops,
// stepping, frames, eval, dump and restart, until those land: the commands
// parse and answer nothing, the hooks let every instruction run.
#include "debug/command.h"
#include "debug/shell.h"

#define LATER_HANDLER(name) \
	__attribute__((weak)) int name(command_arg *, int) { return 0; }

LATER_HANDLER(do_backtrace)
LATER_HANDLER(do_break)
LATER_HANDLER(do_clear)
LATER_HANDLER(do_commands)
LATER_HANDLER(do_condition)
LATER_HANDLER(do_continue)
LATER_HANDLER(do_delete_breakpoint)
LATER_HANDLER(do_disable_breakpoint)
LATER_HANDLER(do_display)
LATER_HANDLER(do_down)
LATER_HANDLER(do_dump)
LATER_HANDLER(do_enable_breakpoint)
LATER_HANDLER(do_eval)
LATER_HANDLER(do_finish)
LATER_HANDLER(do_frame)
LATER_HANDLER(do_ignore_breakpoint)
LATER_HANDLER(do_next)
LATER_HANDLER(do_nexti)
LATER_HANDLER(do_print_f)
LATER_HANDLER(do_return)
LATER_HANDLER(do_set_var)
LATER_HANDLER(do_step)
LATER_HANDLER(do_stepi)
LATER_HANDLER(do_tbreak)
LATER_HANDLER(do_undisplay)
LATER_HANDLER(do_until)
LATER_HANDLER(do_unwatch)
LATER_HANDLER(do_up)
LATER_HANDLER(do_watch)

__attribute__((weak)) int classify_item_number(int *, bool)
{
	return 0;
}

__attribute__((weak)) int debug_pre_execute(INSTRUCTION **)
{
	return 1;
}

__attribute__((weak)) void debug_post_execute(INSTRUCTION *)
{
}

__attribute__((weak)) int restart_debugger()
{
	return 0;
}
