/*
 * Runs a program through a separate launcher and turns the launcher's report into a Sample. The
 * launcher receives the path of a temporary report file followed by the program's own arguments;
 * after it exits, the four report fields are read back. A failure on the way leaves the sample not
 * ok.
 */
#include "bench/harness/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

extern char** environ;

namespace bench {

Sample runChild(const std::vector<std::string>& arguments, const ChildOptions& options) {
    Sample sample;
    // The launcher times the program and reads its own peak memory (see LaunchMain.cpp).
    char reportPath[] = "/tmp/romhold-bench-report-XXXXXX";
    // mkstemp replaces the X's in reportPath with a unique name and creates the file; only the
    // name is needed, so the descriptor is closed.
    const int reportFile = ::mkstemp(reportPath);
    if (reportFile < 0) {
        return sample;
    }
    ::close(reportFile);
    std::vector<std::string> copies = {ROMHOLD_BENCH_LAUNCH, reportPath};
    copies.insert(copies.end(), arguments.begin(), arguments.end());
    // These pointers refer into the strings of `copies`, which must therefore neither grow nor be
    // destroyed before the spawn.
    std::vector<char*> argv;
    for (std::string& argument : copies) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> environment = options.environment;
    std::vector<char*> envp;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        envp.push_back(*entry);
    }
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Stdout is truncated for each run but stderr is appended, so successive runs can share one
    // error log.
    posix_spawn_file_actions_addopen(&actions, 1, options.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, options.stderrPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return sample;
    }
    int status = 0;
    pid_t ended = -1;
    do {
        ended = ::waitpid(child, &status, 0);
    } while (ended < 0 && errno == EINTR);
    // Stays -1 unless all four fields parse, so an empty or partial report counts as a failure.
    int exitCode = -1;
    std::FILE* report = std::fopen(reportPath, "r");
    if (report != nullptr) {
        if (std::fscanf(report, "%d %lf %lf %ld", &exitCode, &sample.wall, &sample.cpu, &sample.peakRssKb) != 4) {
            exitCode = -1;
        }
        std::fclose(report);
    }
    ::unlink(reportPath);
    // Both the launcher's own exit status and the exit code in its report must be zero.
    sample.ok = ended == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 && exitCode == 0;
    return sample;
}

}  // namespace bench
