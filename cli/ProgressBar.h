// A one-line progress bar for a terminal: percent, speed and time left, redrawn in place.
#pragma once

#include <QElapsedTimer>
#include <QString>

#include <cstdio>

class ProgressBar {
public:
    explicit ProgressBar(std::FILE* stream);

    // A worker's set_progress: `done` of `total` bytes. (1, total) starts a dump and
    // (1, 1) ends it. Redrawn at most ten times a second, and always at the start and when
    // all is done.
    void update(int done, int total);
    // A new phase of the dump ("Verifying"): its name leads the bar, whose speed and time
    // left count from here.
    void startPhase(const QString& name);
    // Erases the bar so that a line of text can be printed; the next update redraws it.
    void clear();
    // Ends the line so that what follows starts on a fresh one.
    void finish();

    // The text drawn for `done` of `total` after `elapsedMs` milliseconds.
    static QString render(qint64 done, qint64 total, qint64 elapsedMs);

private:
    std::FILE* stream_;
    QElapsedTimer clock_;
    qint64 lastDrawMs_ = 0;
    bool drawn_ = false;
    QString phase_;
};
