// Runs one command and reports its wall time and peak resident memory.
//
//   timeit TIMEOUT STDIN STDOUT STDERR -- COMMAND ARGS...
//
// prints "SECONDS MAXRSS_KB STATUS" on its own standard output; STATUS is
// the exit code, 128+N for a signal, or "timeout".

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

int main(int argc, char **argv)
{
    if (argc < 7 || strcmp(argv[5], "--") != 0) {
        fprintf(stderr, "usage: timeit TIMEOUT STDIN STDOUT STDERR -- COMMAND ARGS...\n");
        return 2;
    }
    unsigned limit = (unsigned)atoi(argv[1]);
    timespec t0, t1;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    child = fork();
    if (child < 0) {
        perror("timeit: fork");
        return 2;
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
    signal(SIGALRM, on_alarm);
    if (limit)
        alarm(limit);
    int status;
    rusage ru;
    while (wait4(child, &status, 0, &ru) < 0) {
        if (errno != EINTR) {
            perror("timeit: wait4");
            return 2;
        }
    }
    clock_gettime(CLOCK_MONOTONIC, &t1);
    double secs = (double)(t1.tv_sec - t0.tv_sec) + (double)(t1.tv_nsec - t0.tv_nsec) / 1e9;
    if (timed_out)
        printf("%.4f %ld timeout\n", secs, ru.ru_maxrss);
    else if (WIFSIGNALED(status))
        printf("%.4f %ld %d\n", secs, ru.ru_maxrss, 128 + WTERMSIG(status));
    else
        printf("%.4f %ld %d\n", secs, ru.ru_maxrss, WEXITSTATUS(status));
    return 0;
}
