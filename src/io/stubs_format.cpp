// stubs_format.cpp: TEMPORARY weak stand-ins (helper "format") for the
// redirection layer until it lands: no redirections, standard output and
// standard error only. Each real definition overrides its stub; delete
// this file once io lands.
#include <cerrno>
#include <csignal>
#include <cstring>

#include <unistd.h>

#include "io.h"
#include "../values/msg.h"

#define WEAK __attribute__((weak))

WEAK redirection *redirect_node(NODE *, int, int *, bool)
{
	fatal("redirections are not available yet");
}

WEAK redirection *find_redirection(const char *, size_t)
{
	return nullptr;
}

WEAK int close_redirection(redirection *, bool, int)
{
	return 0;
}

WEAK bool is_nonfatal_redirection(const char *, size_t)
{
	return false;
}

WEAK bool is_nonfatal_std_stream(FILE *)
{
	return false;
}

WEAK bool flush_std_stream(FILE *fp)
{
	if (fflush(fp) == 0)
		return true;
	if (errno == EPIPE) {
		signal(SIGPIPE, SIG_DFL);
		kill(getpid(), SIGPIPE);
	}
	if (fp == stdout)
		fatal("fflush: cannot flush standard output: %s", strerror(errno));
	fatal("fflush: cannot flush standard error: %s", strerror(errno));
}

WEAK int flush_all_streams()
{
	int status = 0;
	errno = 0;
	if (!flush_std_stream(stdout))
		status = -1;
	if (!flush_std_stream(stderr))
		status = -1;
	return status;
}
