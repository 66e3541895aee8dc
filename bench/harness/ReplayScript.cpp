/*
 * Turns the reader's event log into an ordered list of steps, counts them and prints them as text,
 * one line per step. fromEvents fills the list; the counts and the written file are worked out
 * from it on each call, so they agree with one another.
 */
#include "bench/harness/ReplayScript.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace bench {

ReplayScript ReplayScript::fromEvents(const std::vector<emu::ReaderEvent>& events) {
    ReplayScript script;
    for (const emu::ReaderEvent& event : events) {
        Step step;
        if (event.kind == emu::ReaderEvent::Kind::Command) {
            step.isCommand = true;
            step.block = event.block;
        } else {
            // An event that is not a command is taken as a window read, and isCommand keeps its
            // default of false.
            step.offset = event.offset;
            step.count = event.count;
        }
        script.steps_.push_back(step);
    }
    return script;
}

bool ReplayScript::write(const std::string& path, std::size_t imageSize) const {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "w"), std::fclose);
    if (!file) {
        return false;
    }
    std::fprintf(file.get(), "size %zu\n", imageSize);
    for (const Step& step : steps_) {
        if (step.isCommand) {
            std::fputs("command ", file.get());
            for (std::uint8_t byte : step.block) {
                // Two digits per byte, zero-padded (5 becomes "05"), so that the bytes can be told
                // apart without separators.
                std::fprintf(file.get(), "%02x", byte);
            }
            std::fputc('\n', file.get());
        } else {
            std::fprintf(file.get(), "read %llu %zu\n", static_cast<unsigned long long>(step.offset), step.count);
        }
    }
    return std::ferror(file.get()) == 0;
}

std::size_t ReplayScript::commands() const {
    return static_cast<std::size_t>(
        std::count_if(steps_.begin(), steps_.end(), [](const Step& step) { return step.isCommand; }));
}

std::size_t ReplayScript::reads() const {
    // Each step is either a command or a read.
    return steps_.size() - commands();
}

std::size_t ReplayScript::bytesRead() const {
    std::size_t bytes = 0;
    for (const Step& step : steps_) {
        bytes += step.isCommand ? 0 : step.count;
    }
    return bytes;
}

}  // namespace bench
