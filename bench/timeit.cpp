// Runs one command and reports its wall time and peak resident memory.
//
//   timeit [--repeat N] TIMEOUT STDIN STDOUT STDERR -- COMMAND ARGS...
//
// prints "SECONDS MAXRSS_KB STATUS" on its own standard output; STATUS is
// the exit code, 128+N for a signal, or "timeout". With --repeat the command
// runs N times in a row: SECONDS is the median of the runs, MAXRSS_KB the
// largest, STATUS the first that was not 0 (the runs stop there).

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

static pid_t child;
static volatile sig_atomic_t timed_out;

static void on_alarm(int)
{
    timed_out = 1;
    kill(-child, SIGKILL);
}

static void redirect(const char *path, int fd, int flags)
{
    int f = open(path, flags, 0644);
    if (f < 0) {
        fprintf(stderr, "timeit: %s: %s\n", path, strerror(errno));
        _exit(127);
    }
    dup2(f, fd);
    close(f);
}

struct Run {
    double secs;
    long rss;
    std::string status;
};

static Run run_once(unsigned limit, char **argv)
{
    timespec t0, t1;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    child = fork();
    if (child < 0) {
        perror("timeit: fork");
        exit(2);
    }
    if (child == 0) {
        setpgid(0, 0);
        redirect(argv[2], 0, O_RDONLY);
        redirect(argv[3], 1, O_WRONLY | O_CREAT | O_TRUNC);
        redirect(argv[4], 2, O_WRONLY | O_CREAT | O_TRUNC);
        execvp(argv[6], argv + 6);
        fprintf(stderr, "timeit: %s: %s\n", argv[6], strerror(errno));
        _exit(127);
    }
    setpgid(child, child);
    timed_out = 0;
    if (limit)
        alarm(limit);
    int status;
    rusage ru;
    while (wait4(child, &status, 0, &ru) < 0) {
        if (errno != EINTR) {
            perror("timeit: wait4");
            exit(2);
        }
    }
    alarm(0);
    clock_gettime(CLOCK_MONOTONIC, &t1);
    Run r;
    r.secs = (double)(t1.tv_sec - t0.tv_sec) + (double)(t1.tv_nsec - t0.tv_nsec) / 1e9;
    r.rss = ru.ru_maxrss;
    if (timed_out)
        r.status = "timeout";
    else if (WIFSIGNALED(status))
        r.status = std::to_string(128 + WTERMSIG(status));
    else
        r.status = std::to_string(WEXITSTATUS(status));
    return r;
}

int main(int argc, char **argv)
{
    long repeat = 1;
    if (argc > 2 && strcmp(argv[1], "--repeat") == 0) {
        repeat = atol(argv[2]);
        argv[2] = argv[0];
        argv += 2;
        argc -= 2;
    }
    if (argc < 7 || strcmp(argv[5], "--") != 0 || repeat < 1) {
        fprintf(stderr, "usage: timeit [--repeat N] TIMEOUT STDIN STDOUT STDERR -- COMMAND ARGS...\n");
        return 2;
    }
    unsigned limit = (unsigned)atoi(argv[1]);
    signal(SIGALRM, on_alarm);
    std::vector<double> secs;
    long rss = 0;
    std::string status = "0";
    for (long i = 0; i < repeat; i++) {
        Run r = run_once(limit, argv);
        secs.push_back(r.secs);
        rss = std::max(rss, r.rss);
        if (r.status != "0") {
            status = r.status;
            break;
        }
    }
    std::sort(secs.begin(), secs.end());
    size_t n = secs.size();
    double median = n % 2 ? secs[n / 2] : (secs[n / 2 - 1] + secs[n / 2]) / 2;
    printf("%.6f %ld %s\n", median, rss, status.c_str());
    return 0;
}
