// romhold-bench-launch REPORT PROGRAM [ARGUMENTS...]
// Runs PROGRAM and writes to REPORT one line: exit status, wall seconds, processor seconds
// and peak resident kilobytes of PROGRAM alone. A process started straight from a large
// one inherits that one's peak memory in its own count; started from this small program
// it does not, so its peak is its own. Exit code 0 when the report was written.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

extern char** environ;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: romhold-bench-launch REPORT PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t child = -1;
    int status = -1;
    rusage usage{};
    if (::posix_spawn(&child, argv[2], nullptr, nullptr, argv + 2, environ) == 0) {
        pid_t ended = -1;
        do {
            ended = ::wait4(child, &status, 0, &usage);
        } while (ended < 0 && errno == EINTR);
        if (ended != child || !WIFEXITED(status)) {
            status = -1;
        } else {
            status = WEXITSTATUS(status);
        }
    }
    timespec end{};
    ::clock_gettime(CLOCK_MONOTONIC, &end);
    const double wall =
        static_cast<double>(end.tv_sec - start.tv_sec) + static_cast<double>(end.tv_nsec - start.tv_nsec) * 1e-9;
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    std::FILE* report = std::fopen(argv[1], "w");
    if (report == nullptr) {
        return 1;
    }
    std::fprintf(report, "%d %.9f %.9f %ld\n", status, wall, cpu, usage.ru_maxrss);
    return std::fclose(report) == 0 ? 0 : 1;
}
