// Watches one worker's calls to the reader. A call that has not returned after the
// threshold is reported once, from the watch's own thread, while the worker still waits
// for the reader; the worker itself can do nothing until the call returns. A dump makes
// thousands of calls: begin() and end() wake the watch only when it sleeps until the next
// call starts or the reported one ends, so a normal call costs no switch of threads.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class StallWatch {
public:
    explicit StallWatch(std::function<void()> onStall);
    ~StallWatch();
    StallWatch(const StallWatch&) = delete;
    StallWatch& operator=(const StallWatch&) = delete;

    // Around every call to the reader.
    void begin();
    void end();

    // Whether a call is running and has been for `least` or longer.
    bool runningFor(std::chrono::milliseconds least);

    // Ten seconds. Tests shorten it; the program never changes it.
    static std::chrono::milliseconds threshold();
    static void setThreshold(std::chrono::milliseconds threshold);

private:
    void watch();

    std::function<void()> onStall_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool inCall_ = false;
    bool stopping_ = false;
    // The watch sleeps until a call begins or ends, with no deadline of its own.
    bool waitsForCall_ = false;
    std::uint64_t call_ = 0;
    std::chrono::steady_clock::time_point started_;
    std::thread thread_;
};
