#include "Terminal.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM};

// Written by the signal handler, read by the notifier on the watch's thread.
int notifyPair[2] = {-1, -1};
volatile sig_atomic_t requests = 0;

void onSignal(int number) {
    const int savedErrno = errno;
    if (requests++ > 0) {
        // The second request: end now. Only async-signal-safe calls here.
        const char newline = '\n';
        (void)!::write(STDERR_FILENO, &newline, 1);
        ::_exit(128 + number);
    }
    const unsigned char byte = static_cast<unsigned char>(number);
    (void)!::write(notifyPair[0], &byte, 1);
    errno = savedErrno;
}

}  // namespace

bool terminal::isTerminal(std::FILE* stream) {
    return ::isatty(::fileno(stream)) == 1;
}

struct InterruptWatch::Private {
    QSocketNotifier* notifier = nullptr;
    struct sigaction previous[sizeof kSignals / sizeof kSignals[0]] = {};
};

InterruptWatch::InterruptWatch(QObject* parent) : QObject(parent), d_(new Private) {
    requests = 0;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, notifyPair) != 0) {
        notifyPair[0] = notifyPair[1] = -1;
        return;
    }
    ::fcntl(notifyPair[0], F_SETFL, O_NONBLOCK);
    d_->notifier = new QSocketNotifier(notifyPair[1], QSocketNotifier::Read, this);
    connect(d_->notifier, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        if (::read(notifyPair[1], &byte, 1) == 1) {
            report(128 + byte);
        }
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
        ::sigaction(kSignals[i], &action, &d_->previous[i]);
    }
}

InterruptWatch::~InterruptWatch() {
    if (notifyPair[0] >= 0) {
        for (std::size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
            ::sigaction(kSignals[i], &d_->previous[i], nullptr);
        }
        delete d_->notifier;
        ::close(notifyPair[0]);
        ::close(notifyPair[1]);
        notifyPair[0] = notifyPair[1] = -1;
    }
    delete d_;
}

void InterruptWatch::report(int exitCode) {
    if (exitCode_ == 0) {
        exitCode_ = exitCode;
        emit interrupted(exitCode);
    }
}
