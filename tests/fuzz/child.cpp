// child.cpp: one fuzz input in a child process, its coverage sent back.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include "child.h"
#include "values/msg.h"

// The compiler's coverage counters; the linker names the section's ends.
extern "C" {
// Weak, so a build without coverage counters still links; both addresses are then null and the
// counter length becomes 0.
extern uint8_t __start___sancov_cntrs[] __attribute__((weak));
extern uint8_t __stop___sancov_cntrs[] __attribute__((weak));
}

namespace {

enum : uint64_t { REPORT_EXITED = 1, REPORT_MEMORY = 2 };

int report_fd = -1;
long resident_limit = 0;    // pages

// Loops because write may take only part of the data. An error ends it silently; for a report, the
// parent notices the short size.
void send_all(int fd, const void *p, size_t n)
{
	const char *s = static_cast<const char *>(p);
	while (n > 0) {
		ssize_t w = write(fd, s, n);
		if (w < 0 && errno == EINTR)
			continue;
		if (w <= 0)
			return;
		s += w;
		n -= static_cast<size_t>(w);
	}
}

void send_report(uint64_t kind, int status)
{
	uint8_t *b = __start___sancov_cntrs, *e = __stop___sancov_cntrs;
	uint64_t len = b != nullptr && e > b ? static_cast<uint64_t>(e - b) : 0;
	// The cast through uint32_t prevents sign extension: -1 travels as 0xFFFFFFFF and the parent's
	// cast to int restores it.
	uint64_t head[3] = {kind, static_cast<uint64_t>(static_cast<uint32_t>(status)), len};
	send_all(report_fd, head, sizeof(head));
	if (len > 0)
		send_all(report_fd, b, len);
}

void child_done(int status, void *)
{
	// _exit skips the stdio flush, so buffered output must reach the memory files here.
	fflush(nullptr);
	send_report(REPORT_EXITED, status);
	// Ends with 0 whatever the status, which travels in the report, and skips exit handlers
	// inherited from the parent.
	_exit(0);
}

// Resident pages, read the way a signal handler may.
long resident_pages()
{
	int fd = open("/proc/self/statm", O_RDONLY);
	if (fd < 0)
		return 0;
	char buf[128];
	ssize_t n = read(fd, buf, sizeof(buf) - 1);
	close(fd);
	if (n <= 0)
		return 0;
	buf[n] = '\0';
	// The second field is the resident count: "5000 1200 300" gives 1200.
	const char *p = strchr(buf, ' ');
	long pages = 0;
	if (p != nullptr)
		for (p++; *p >= '0' && *p <= '9'; p++)
			pages = pages * 10 + (*p - '0');
	return pages;
}

void watch_memory(int)
{
	if (resident_pages() > resident_limit) {
		static const char msg[] = "fuzz child: resident memory allowance spent\n";
		send_all(2, msg, sizeof(msg) - 1);
		send_report(REPORT_MEMORY, 0);
		_exit(0);
	}
}

void start_memory_watch(size_t allowance)
{
	// The limit starts from what the child inherited: with 4096-byte pages, an allowance of 1 GiB
	// adds 262144 pages.
	resident_limit = resident_pages() + static_cast<long>(allowance / static_cast<size_t>(getpagesize()));
	struct sigaction sa = {};
	sa.sa_handler = watch_memory;
	sa.sa_flags = SA_RESTART;
	sigemptyset(&sa.sa_mask);
	sigaction(SIGPROF, &sa, nullptr);
	struct itimerval it = {};
	// ITIMER_PROF counts processor time, so the check comes about every 10 ms of work, not while
	// the child sleeps.
	it.it_interval.tv_usec = 10000;
	it.it_value.tv_usec = 10000;
	setitimer(ITIMER_PROF, &it, nullptr);
}

int memory_file(const char *name, const std::string &contents)
{
	int fd = memfd_create(name, MFD_CLOEXEC);
	if (fd < 0) {
		perror("memfd_create");
		abort();
	}
	send_all(fd, contents.data(), contents.size());
	// The child's descriptor shares this offset; without the rewind it would start reading at the
	// end.
	lseek(fd, 0, SEEK_SET);
	return fd;
}

std::string read_file(int fd)
{
	std::string s;
	// Writes through the child's duplicate moved the shared offset to the end. On a pipe the seek
	// simply fails and reading goes on.
	lseek(fd, 0, SEEK_SET);
	char buf[65536];
	for (;;) {
		ssize_t n = read(fd, buf, sizeof(buf));
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
			break;
		s.append(buf, static_cast<size_t>(n));
	}
	return s;
}

} // namespace

child_result run_in_child(const std::string &input, size_t memory_allowance, const std::function<void()> &body)
{
	int in = memory_file("in", input);
	int out = memory_file("out", "");
	int err = memory_file("err", "");
	int pipefd[2];
	if (pipe2(pipefd, O_CLOEXEC) != 0) {
		perror("pipe2");
		abort();
	}
	// Otherwise the child would inherit pending output and flush a second copy of it.
	fflush(nullptr);

	pid_t pid = fork();
	if (pid < 0) {
		perror("fork");
		abort();
	}
	if (pid == 0) {
		prctl(PR_SET_PDEATHSIG, SIGKILL);
		close(pipefd[0]);
		report_fd = pipefd[1];
		dup2(in, 0);
		dup2(out, 1);
		dup2(err, 2);
		start_memory_watch(memory_allowance);
		// Handlers run in reverse order, so this one, registered before body, runs after those
		// that body adds.
		on_exit(child_done, nullptr);
		body();
		exit(0);
	}

	// While the parent holds a write end, read_file would never see the end of the pipe.
	close(pipefd[1]);
	// Must come before waitpid: a report larger than the pipe's buffer blocks the child until it
	// is read, and both would wait forever.
	std::string report = read_file(pipefd[0]);
	close(pipefd[0]);
	int ws = 0;
	while (waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
	}

	// CRASHED is the starting answer; only a complete report of a known kind changes it.
	child_result r{child_result::CRASHED, -1, read_file(out), read_file(err)};
	close(in);
	close(out);
	close(err);

	uint64_t head[3];
	if (report.size() >= sizeof(head)) {
		memcpy(head, report.data(), sizeof(head));
		uint8_t *b = __start___sancov_cntrs, *e = __stop___sancov_cntrs;
		size_t len = b != nullptr && e > b ? static_cast<size_t>(e - b) : 0;
		// The exact size is required before merging, so a truncated report leaves the parent's
		// counters untouched.
		if (head[2] == len && report.size() == sizeof(head) + len) {
			const uint8_t *c = reinterpret_cast<const uint8_t *>(report.data()) + sizeof(head);
			for (size_t i = 0; i < len; i++) {
				unsigned sum = b[i] + c[i];
				// Saturates, because wrapping could turn a reached counter back to 0: 200 + 100
				// stays at 255 instead of 44.
				b[i] = static_cast<uint8_t>(sum > 255 ? 255 : sum);
			}
			if (head[0] == REPORT_EXITED) {
				r.kind = child_result::EXITED;
				r.status = static_cast<int>(head[1]);
			} else if (head[0] == REPORT_MEMORY) {
				r.kind = child_result::MEMORY_STOP;
			}
		}
	}
	// Shell convention: signal 11 gives 139. A crash without a signal keeps -1.
	if (r.kind == child_result::CRASHED && WIFSIGNALED(ws))
		r.status = 128 + WTERMSIG(ws);
	return r;
}

void arm_fatal_trap()
{
	fatal_trap_armed++;
}

void report_finding(const char *what, const child_result &r)
{
	fprintf(stderr, "==== fuzz finding: %s (status %d)\n==== its standard output:\n", what, r.status);
	fwrite(r.out.data(), 1, r.out.size(), stderr);
	fprintf(stderr, "\n==== its standard error:\n");
	fwrite(r.err.data(), 1, r.err.size(), stderr);
	fprintf(stderr, "\n==== end of finding\n");
	fflush(stderr);
	abort();
}
