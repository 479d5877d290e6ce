// stubs_output.cpp: TEMPORARY weak stand-in (helper "output") for the
// built-ins' wait-status rule until builtin.cpp lands; the real
// definition overrides it. Delete this file then.
#include <sys/wait.h>

#define WEAK __attribute__((weak))

WEAK int normalize_exit_status(int status)
{
	if (WIFEXITED(status))
		return WEXITSTATUS(status);
	if (WIFSIGNALED(status))
		return 256 + WTERMSIG(status);
	return status;
}
