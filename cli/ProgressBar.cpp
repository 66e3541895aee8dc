#include "ProgressBar.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {
constexpr int kBarWidth = 30;
// A terminal redrawn on every chunk costs a dump a tenth of its time; ten times a second
// is as much as anyone reads.
constexpr qint64 kRedrawIntervalMs = 100;

// Windows consoles take escape sequences only once asked to (Windows 10 on); older ones
// and some hosts never do. Wine's console says it takes them and shows them as text.
bool consoleErasesLine(std::FILE* stream) {
#ifdef Q_OS_WIN
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr) {
        return false;
    }
    const HANDLE console = GetStdHandle(stream == stdout ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (console == INVALID_HANDLE_VALUE || !GetConsoleMode(console, &mode)) {
        return false;
    }
    return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
           SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
#else
    Q_UNUSED(stream);
    return true;
#endif
}

}  // namespace

ProgressBar::ProgressBar(std::FILE* stream) : stream_(stream), erasesLine_(consoleErasesLine(stream)) {}

void ProgressBar::drawOver(const QByteArray& line) {
    if (erasesLine_) {
        std::fprintf(stream_, "\r%s\033[K", line.constData());
    } else {
        const int width = QString::fromLocal8Bit(line).size();
        std::fprintf(stream_, "\r%s%*s", line.constData(), qMax(0, drawnWidth_ - width), "");
        if (line.isEmpty()) {
            std::fputc('\r', stream_);
        }
        drawnWidth_ = width;
    }
    std::fflush(stream_);
}

QString ProgressBar::render(qint64 done, qint64 total, qint64 elapsedMs) {
    DumpProgress progress;
    progress.start(0);
    progress.update(0, total, 0);
    return render(progress, done, total, elapsedMs);
}

QString ProgressBar::render(DumpProgress& progress, qint64 done, qint64 total, qint64 elapsedMs) {
    if (total <= 0) {
        return QString();
    }
    done = qBound<qint64>(0, done, total);
    progress.update(done, total, elapsedMs);
    const int filled = static_cast<int>(done * kBarWidth / total);
    // The words and units of the window's bar: "1.5 MB of 4 MB (37%), 512 KB/s, 0:05 left".
    return QStringLiteral("[%1%2] %3")
        .arg(QString(filled, QLatin1Char('#')), QString(kBarWidth - filled, QLatin1Char(' ')), progress.runningText());
}

void ProgressBar::update(int done, int total) {
    if (total == 1 && done == 1) {  // the end of the dump
        finish();
        return;
    }
    const bool starting = !clock_.isValid() || (done == 1 && total > 1);
    if (starting) {
        clock_.start();
        progress_.start(0);
    }
    const qint64 now = clock_.elapsed();
    if (!starting && drawn_ && done < total && now - lastDrawMs_ < kRedrawIntervalMs) {
        return;
    }
    lastDrawMs_ = now;
    const QString bar = render(progress_, done, total, now);
    const QByteArray line = (phase_.isEmpty() ? bar : phase_ + QLatin1Char(' ') + bar).toLocal8Bit();
    drawOver(line);
    drawn_ = true;
}

void ProgressBar::startPhase(const QString& name) {
    finish();
    phase_ = name;
}

void ProgressBar::clear() {
    if (drawn_) {
        drawOver(QByteArray());
        drawn_ = false;
    }
}

void ProgressBar::finish() {
    if (drawn_) {
        std::fputc('\n', stream_);
        std::fflush(stream_);
        drawn_ = false;
        drawnWidth_ = 0;
    }
    clock_.invalidate();
}
