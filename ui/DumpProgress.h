// What the progress bar says during a dump: how much of how much was read, the speed and
// the time left, and where a dump that failed or was cancelled stopped. Times are in
// milliseconds of any steady clock.
#pragma once

#include <QString>
#include <QtGlobal>

class DumpProgress {
public:
    // A dump starts: nothing read yet.
    void start(qint64 now);
    // `read` of `total` bytes are in at `now`.
    void update(qint64 read, qint64 total, qint64 now);

    bool known() const { return total_ > 0; }
    qint64 read() const { return read_; }
    qint64 total() const { return total_; }

    // "1.5 MB of 4 MB (37%), 512 KB/s, 0:05 left"; the speed and the time left once there
    // is enough to measure them.
    QString runningText() const;
    // "Stopped at 1.5 MB of 4 MB (37%)".
    QString stoppedText() const;

    // "512 KB", "1.5 MB": bytes in units of 1024.
    static QString size(qint64 bytes);
    // "0:05", "12:30", "1:02:03".
    static QString duration(qint64 seconds);

private:
    QString amount() const;

    qint64 started_ = 0;
    // The first report after the start: the speed counts from there, so the time to set up
    // the cartridge before the first chunk does not count as reading.
    qint64 firstRead_ = -1;
    qint64 firstAt_ = 0;
    qint64 read_ = 0;
    qint64 total_ = 0;
    qint64 at_ = 0;
};
