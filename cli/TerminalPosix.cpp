#include "Terminal.h"

#include <QMetaObject>

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <thread>

// The requests to stop are taken by a thread of their own, never by a signal handler: a
// handler runs on whichever thread the system picks, and a thread blocked in a call to a
// drive that does not answer (the reader's FUSE drive, a stuck disk) runs none until the
// call returns. With the signals blocked in every thread and read from a signalfd here, a
// second request ends the program at once whatever the other threads are blocked in.

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM};

sigset_t watchedSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int number : kSignals) {
        sigaddset(&set, number);
    }
    return set;
}

}  // namespace

bool terminal::isTerminal(std::FILE* stream) {
    return ::isatty(::fileno(stream)) == 1;
}

struct InterruptWatch::Private {
    int signalFd = -1;
    int stop = -1;
    std::thread thread;
};

InterruptWatch::InterruptWatch(QObject* parent) : QObject(parent), d_(new Private) {
    const sigset_t set = watchedSignals();
    // Threads started from now on inherit the mask; the watch is made before any of them.
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    d_->signalFd = ::signalfd(-1, &set, SFD_CLOEXEC);
    d_->stop = ::eventfd(0, EFD_CLOEXEC);
    if (d_->signalFd < 0 || d_->stop < 0) {
        return;
    }
    d_->thread = std::thread([this, signalFd = d_->signalFd, stopFd = d_->stop] {
        int requests = 0;
        for (;;) {
            pollfd waited[2] = {{signalFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
            if (::poll(waited, 2, -1) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return;
            }
            if (waited[1].revents != 0) {
                return;
            }
            signalfd_siginfo received{};
            if (::read(signalFd, &received, sizeof received) != static_cast<ssize_t>(sizeof received)) {
                continue;
            }
            const int exitCode = 128 + static_cast<int>(received.ssi_signo);
            if (requests++ > 0) {
                // The second request: end now, whatever the other threads are in.
                const char newline = '\n';
                (void)!::write(STDERR_FILENO, &newline, 1);
                ::_exit(exitCode);
            }
            QMetaObject::invokeMethod(
                this, [this, exitCode] { report(exitCode); }, Qt::QueuedConnection);
        }
    });
}

InterruptWatch::~InterruptWatch() {
    if (d_->thread.joinable()) {
        const std::uint64_t one = 1;
        (void)!::write(d_->stop, &one, sizeof one);
        d_->thread.join();
    }
    for (const int fd : {d_->signalFd, d_->stop}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    // The signals stay blocked: a Ctrl-C that came after the watch stopped finds the program
    // done, and must not end it by signal (with no exit code of its own) on its way out.
    delete d_;
}

void InterruptWatch::report(int exitCode) {
    if (exitCode_ == 0) {
        exitCode_ = exitCode;
        emit interrupted(exitCode);
    }
}
