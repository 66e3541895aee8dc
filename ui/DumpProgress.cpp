/*
 * Turns a dump's byte reports into progress text. start() resets everything, update() keeps the
 * first report and overwrites the latest one, and the text methods work from those two alone. The
 * speed is therefore an average since the first report, not a momentary rate.
 */
#include "DumpProgress.h"

#include <QCoreApplication>
#include <QLocale>

namespace {
// Below this the speed is mostly noise.
constexpr qint64 kMeasureAfterMs = 500;

// The texts belong to the operation page, which shows them.
QString translated(const char* source) {
    return QCoreApplication::translate("TabGui", source);
}
}  // namespace

void DumpProgress::start(qint64 now) {
    *this = DumpProgress();
    started_ = now;
}

void DumpProgress::update(qint64 read, qint64 total, qint64 now) {
    // A dump reports (1, ROM size) before its first chunk: nothing is read yet.
    if (read == 1 && read_ == 0) {
        read = 0;
    }
    if (firstRead_ < 0) {
        firstRead_ = read;
        firstAt_ = now;
    }
    read_ = read;
    total_ = total;
    at_ = now;
}

QString DumpProgress::amount() const {
    // An unknown total gives 0 instead of a division by zero; fractions are dropped, so 1.5 MB of
    // 4 MB is 37.
    const qint64 percent = total_ > 0 ? read_ * 100 / total_ : 0;
    return translated(QT_TRANSLATE_NOOP("TabGui", "%1 of %2 (%3%)")).arg(size(read_), size(total_)).arg(percent);
}

QString DumpProgress::runningText() const {
    QString text = amount();
    const qint64 elapsed = at_ - firstAt_;
    const qint64 measured = read_ - firstRead_;
    // These checks also keep both divisors below above zero.
    if (firstRead_ >= 0 && elapsed >= kMeasureAfterMs && measured > 0) {
        const qint64 perSecond = measured * 1000 / elapsed;
        // Rounded up to whole seconds: 1500 bytes left after 1000 in 1000 ms gives 2. A read
        // beyond the total leaves 0.
        const qint64 left = (qMax<qint64>(total_ - read_, 0) * elapsed + measured * 1000 - 1) / (measured * 1000);
        text += translated(QT_TRANSLATE_NOOP("TabGui", ", %1/s, %2 left")).arg(size(perSecond), duration(left));
    }
    return text;
}

QString DumpProgress::stoppedText() const {
    return translated(QT_TRANSLATE_NOOP("TabGui", "Stopped at %1")).arg(amount());
}

QString DumpProgress::size(qint64 bytes) {
    const QLocale c = QLocale::c();
    if (bytes < 1024) {
        return translated(QT_TRANSLATE_NOOP("TabGui", "%1 bytes")).arg(bytes);
    }
    if (bytes < 1024 * 1024) {
        // Whole multiples get no decimal: 2048 is "2 KB", 1536 is "1.5 KB".
        return translated(QT_TRANSLATE_NOOP("TabGui", "%1 KB"))
            .arg(c.toString(bytes / 1024.0, 'f', bytes % 1024 == 0 ? 0 : 1));
    }
    const double megabytes = bytes / (1024.0 * 1024.0);
    return translated(QT_TRANSLATE_NOOP("TabGui", "%1 MB"))
        .arg(c.toString(megabytes, 'f', bytes % (1024 * 1024) == 0 ? 0 : 1));
}

QString DumpProgress::duration(qint64 seconds) {
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 % 60;
    const QString rest = QStringLiteral("%1:%2").arg(minutes).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (hours == 0) {
        return rest;
    }
    // Minutes are padded only behind hours: 3723 seconds turn "2:03" into "1:02:03".
    return QStringLiteral("%1:%2").arg(hours).arg(rest.rightJustified(5, QLatin1Char('0')));
}
