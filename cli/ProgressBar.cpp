#include "ProgressBar.h"

namespace {
constexpr int kBarWidth = 30;
// A terminal redrawn on every chunk costs a dump a tenth of its time; ten times a second
// is as much as anyone reads.
constexpr qint64 kRedrawIntervalMs = 100;

QString formatDuration(qint64 seconds) {
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
}  // namespace

ProgressBar::ProgressBar(std::FILE* stream) : stream_(stream) {}

QString ProgressBar::render(qint64 done, qint64 total, qint64 elapsedMs) {
    if (total <= 0) {
        return QString();
    }
    done = qBound<qint64>(0, done, total);
    const int filled = static_cast<int>(done * kBarWidth / total);
    const int percent = static_cast<int>(done * 100 / total);
    QString line = QStringLiteral("[%1%2] %3%")
                       .arg(QString(filled, QLatin1Char('#')), QString(kBarWidth - filled, QLatin1Char(' ')))
                       .arg(percent, 3);
    if (elapsedMs > 0 && done > 0) {
        const double bytesPerSecond = done * 1000.0 / elapsedMs;
        const qint64 secondsLeft = static_cast<qint64>((total - done) / bytesPerSecond + 0.5);
        line += QStringLiteral("  %1 KiB/s  %2 left")
                    .arg(bytesPerSecond / 1024.0, 0, 'f', 1)
                    .arg(formatDuration(secondsLeft));
    }
    return line;
}

void ProgressBar::update(int done, int total) {
    if (total == 1 && done == 1) {  // the end of the dump
        finish();
        return;
    }
    const bool starting = !clock_.isValid() || (done == 1 && total > 1);
    if (starting) {
        clock_.start();
    }
    const qint64 now = clock_.elapsed();
    if (!starting && drawn_ && done < total && now - lastDrawMs_ < kRedrawIntervalMs) {
        return;
    }
    lastDrawMs_ = now;
    const QString bar = render(done == 1 && total > 1 ? 0 : done, total, now);
    const QByteArray line = (phase_.isEmpty() ? bar : phase_ + QLatin1Char(' ') + bar).toLocal8Bit();
    std::fprintf(stream_, "\r%s\033[K", line.constData());
    std::fflush(stream_);
    drawn_ = true;
}

void ProgressBar::startPhase(const QString& name) {
    finish();
    phase_ = name;
}

void ProgressBar::clear() {
    if (drawn_) {
        std::fputs("\r\033[K", stream_);
        std::fflush(stream_);
        drawn_ = false;
    }
}

void ProgressBar::finish() {
    if (drawn_) {
        std::fputc('\n', stream_);
        std::fflush(stream_);
        drawn_ = false;
    }
    clock_.invalidate();
}
