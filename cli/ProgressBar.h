// A one-line progress bar for a terminal: bytes read of the total, percent, speed and time
// left in the window bar's words, redrawn in place.
#pragma once

#include "ui/DumpProgress.h"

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

    // The text drawn for `done` of `total` after `elapsedMs` milliseconds, the first report
    // (nothing read) at 0.
    static QString render(qint64 done, qint64 total, qint64 elapsedMs);

private:
    // The same, `progress` told of this report first.
    static QString render(DumpProgress& progress, qint64 done, qint64 total, qint64 elapsedMs);
    // Goes back to the line's start and writes `line` over what was drawn there.
    void drawOver(const QByteArray& line);

    std::FILE* stream_;
    // The terminal erases to the end of a line on ESC [ K; where it does not (a Windows
    // console that takes no escape sequences), the old line is covered with spaces.
    bool erasesLine_ = true;
    int drawnWidth_ = 0;
    DumpProgress progress_;
    QElapsedTimer clock_;
    qint64 lastDrawMs_ = 0;
    bool drawn_ = false;
    QString phase_;
};
