// stubs_later.cpp: TEMPORARY weak stand-in for the debugger's restart,
// until it lands: `run' after a run answers nothing.
#include "debug/shell.h"

__attribute__((weak)) int restart_debugger()
{
	return 0;
}
