#include "StallWatch.h"

#include <atomic>

namespace {
constexpr std::chrono::milliseconds kDefaultThreshold{10000};
std::atomic<long long> thresholdMs{kDefaultThreshold.count()};
}  // namespace

StallWatch::StallWatch(std::function<void()> onStall) : onStall_(std::move(onStall)) {
    thread_ = std::thread(&StallWatch::watch, this);
}

StallWatch::~StallWatch() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

std::chrono::milliseconds StallWatch::threshold() {
    return std::chrono::milliseconds(thresholdMs.load());
}

void StallWatch::setThreshold(std::chrono::milliseconds threshold) {
    thresholdMs.store(threshold.count());
}

void StallWatch::begin() {
    bool wake = false;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        inCall_ = true;
        ++call_;
        started_ = std::chrono::steady_clock::now();
        wake = waitsForCall_;
    }
    if (wake) {
        changed_.notify_all();
    }
}

void StallWatch::end() {
    bool wake = false;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        inCall_ = false;
        wake = waitsForCall_;
    }
    if (wake) {
        changed_.notify_all();
    }
}

bool StallWatch::runningFor(std::chrono::milliseconds least) {
    std::lock_guard<std::mutex> guard(mutex_);
    return inCall_ && std::chrono::steady_clock::now() - started_ >= least;
}

void StallWatch::watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Sleeps until `done`, woken by begin() and end().
    const auto waitForCall = [&](const auto& done) {
        waitsForCall_ = true;
        changed_.wait(lock, done);
        waitsForCall_ = false;
    };
    while (!stopping_) {
        if (!inCall_) {
            waitForCall([&] { return stopping_ || inCall_; });
            continue;
        }
        // Until the current call is as old as the threshold; calls that begin and end
        // meanwhile do not wake it, and it then looks at the call running by then.
        const std::uint64_t call = call_;
        const auto over = [&] { return stopping_ || !inCall_ || call_ != call; };
        if (changed_.wait_until(lock, started_ + threshold(), over)) {
            continue;
        }
        lock.unlock();
        onStall_();
        lock.lock();
        // Once per call: the next report is for another call.
        waitForCall(over);
    }
}
