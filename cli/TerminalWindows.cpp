/*
 * Tells whether a stream is a terminal and turns console control events into the watch's signal.
 * The system calls the handler on a thread of its own, which finds the watch through an atomic
 * pointer and counts requests: the first is queued to the watch's thread, a second ends the
 * process on the spot. The constructor publishes the watch before it registers the handler, and
 * the destructor unregisters the handler before it clears the pointer.
 */
#include "Terminal.h"

#include <QMetaObject>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <io.h>

#include <atomic>

namespace {

constexpr int kInterruptExit = 130;  // as a shell reports Ctrl-C
constexpr int kTerminateExit = 143;  // and a request to terminate

std::atomic<InterruptWatch*> current{nullptr};
std::atomic<int> requests{0};

// Runs on a thread the system starts for it.
BOOL WINAPI onControl(DWORD event) {
    const int exitCode = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? kInterruptExit : kTerminateExit;
    if (requests++ > 0) {
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), "\n", 1, &written, nullptr);
        ExitProcess(static_cast<UINT>(exitCode));
    }
    if (InterruptWatch* watch = current.load()) {
        QMetaObject::invokeMethod(
            watch, [watch, exitCode] { emit watch->interrupted(exitCode); }, Qt::QueuedConnection);
    }
    return TRUE;
}

}  // namespace

bool terminal::isTerminal(std::FILE* stream) {
    return _isatty(_fileno(stream)) != 0;
}

struct InterruptWatch::Private {};

InterruptWatch::InterruptWatch(QObject* parent) : QObject(parent), d_(nullptr) {
    requests = 0;
    current.store(this);
    // Connected before any outside slot can be, so exitCode() is already set when those run.
    connect(this, &InterruptWatch::interrupted, this, [this](int exitCode) {
        if (exitCode_ == 0) {
            exitCode_ = exitCode;
        }
    });
    SetConsoleCtrlHandler(onControl, TRUE);
}

InterruptWatch::~InterruptWatch() {
    SetConsoleCtrlHandler(onControl, FALSE);
    current.store(nullptr);
}

void InterruptWatch::report(int exitCode) {
    if (exitCode_ == 0) {
        exitCode_ = exitCode;
        emit interrupted(exitCode);
    }
}
