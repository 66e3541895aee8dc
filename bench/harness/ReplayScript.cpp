#include "bench/harness/ReplayScript.h"

#include "device/DeviceLink.h"

#include <algorithm>

namespace bench {

ReplayScript ReplayScript::fromEvents(const std::vector<emu::ReaderEvent>& events) {
    ReplayScript script;
    std::size_t largest = 0;
    for (const emu::ReaderEvent& event : events) {
        Step step;
        if (event.kind == emu::ReaderEvent::Kind::Command) {
            step.isCommand = true;
            step.block = event.block;
        } else {
            step.offset = event.offset;
            step.count = event.count;
            largest = std::max(largest, event.count);
        }
        script.steps_.push_back(step);
    }
    script.scratch_.assign(largest, 0);
    return script;
}

bool ReplayScript::run() {
    device::DeviceSession session;
    for (Step& step : steps_) {
        if (step.isCommand) {
            if (device::send_command(step.block.data(), step.block.size()) != static_cast<int>(step.block.size())) {
                return false;
            }
        } else if (device::read_dump(step.offset, scratch_.data(), step.count) != static_cast<int>(step.count)) {
            return false;
        }
    }
    return true;
}

std::size_t ReplayScript::commands() const {
    return static_cast<std::size_t>(
        std::count_if(steps_.begin(), steps_.end(), [](const Step& step) { return step.isCommand; }));
}

std::size_t ReplayScript::reads() const {
    return steps_.size() - commands();
}

std::uint64_t ReplayScript::bytesRead() const {
    std::uint64_t total = 0;
    for (const Step& step : steps_) {
        total += step.isCommand ? 0 : step.count;
    }
    return total;
}

}  // namespace bench
