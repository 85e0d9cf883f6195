// Runs a command and reports its peak resident memory, as the kernel counted it.
//
//   kestrovin-peakrss <command> [<argument>...]
//
// The command's own output goes where this one's goes; the line "maxrss_kib N" goes to
// standard error after it ends. The exit status is the command's (127 when it could not
// be started).

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: kestrovin-peakrss <command> [<argument>...]\n", stderr);
        return 2;
    }
    const pid_t child = fork();
    if (child < 0)
        return 127;
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    struct rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return 127;
    std::fprintf(stderr, "maxrss_kib %ld\n", usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
