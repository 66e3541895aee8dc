// What the terminal front end needs from the operating system, and nothing more: whether
// a stream is a terminal, and the requests to stop (Ctrl-C, and the system's request to
// end the program). One implementation per system, chosen by the build; nothing above
// this facade knows which system it runs on.
#pragma once

#include <QObject>

#include <cstdio>

namespace terminal {
bool isTerminal(std::FILE* stream);
}

// From construction to destruction catches the requests to stop. The first one is
// reported by interrupted(), on the thread the watch lives in, so that the program can
// stop cleanly; a second one ends the program at once with its own exit code (130 for
// Ctrl-C, 143 for a request to terminate), after ending the line on the terminal, whatever
// the program's threads are blocked in. One watch at a time, made before the program
// starts any thread of its own.
class InterruptWatch : public QObject {
    Q_OBJECT
public:
    explicit InterruptWatch(QObject* parent = nullptr);
    ~InterruptWatch() override;

    // 128 + the signal's number as shells report it: 130 for Ctrl-C, 143 for a request to
    // terminate. 0 until a request came.
    int exitCode() const { return exitCode_; }

signals:
    void interrupted(int exitCode);

private:
    void report(int exitCode);

    int exitCode_ = 0;
    struct Private;
    Private* d_;
};
