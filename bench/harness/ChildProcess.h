// Runs a program to its end and samples it: wall clock from spawn to exit, the processor
// time and the peak resident memory the kernel counted for it (wait4).
#pragma once

#include "bench/harness/Sampling.h"

#include <string>
#include <vector>

namespace bench {

struct ChildOptions {
    std::string stdoutPath = "/dev/null";
    std::string stderrPath = "/dev/null";
    // Extra NAME=VALUE entries on top of this process's environment.
    std::vector<std::string> environment;
};

// ok when the program ran and ended with exit code 0.
Sample runChild(const std::vector<std::string>& arguments, const ChildOptions& options = {});

}  // namespace bench
