/* Runs one command and reports what it cost, as /usr/bin/time does, from a
 * process small enough that its own memory does not show in the child's
 * peak: a child's peak RSS includes the pages of the parent it was forked
 * from, so a launcher with a big heap (Python) inflates every figure.
 * Prints, after whatever the command prints:
 *   launch <start> <end> <user s> <system s> <peak KiB> <exit status>
 * with start and end on the monotonic clock, in seconds. */
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fputs("usage: launch COMMAND [ARG...]\n", stderr);
        return 2;
    }
    fflush(stdout);
    double start = now();
    pid_t pid = fork();
    if (pid < 0) {
        perror("launch: fork");
        return 2;
    }
    if (pid == 0) {
        execvp(argv[1], argv + 1);
        perror("launch: exec");
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) < 0) {
        perror("launch: wait4");
        return 2;
    }
    double end = now();
    printf("launch %.6f %.6f %.6f %.6f %ld %d\n", start, end,
           (double)usage.ru_utime.tv_sec + (double)usage.ru_utime.tv_usec * 1e-6,
           (double)usage.ru_stime.tv_sec + (double)usage.ru_stime.tv_usec * 1e-6, usage.ru_maxrss,
           WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return 0;
}
