// romhold-bench-first-paint SPAWN_NS
// Starts the window as the program does and prints, when its first paint is done, the
// milliseconds since SPAWN_NS (CLOCK_MONOTONIC nanoseconds, taken by whoever started this
// program just before it did), then ends.
#include "app/TabDialog.h"
#include "app/WindowStart.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

class FirstPaint : public QObject {
public:
    explicit FirstPaint(long long spawnNs) : spawnNs_(spawnNs) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_) {
            done_ = true;
            // After the paint that is under way: the window is on the screen then.
            QTimer::singleShot(0, [this] {
                timespec now{};
                ::clock_gettime(CLOCK_MONOTONIC, &now);
                const long long nowNs = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
                std::printf("%.3f\n", static_cast<double>(nowNs - spawnNs_) / 1e6);
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    long long spawnNs_;
    bool done_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
    const long long spawnNs = argc > 1 ? std::atoll(argv[1]) : 0;
    FirstPaint probe(spawnNs);
    return windowstart::run(argc, argv, [&probe](TabDialog& window) { window.installEventFilter(&probe); });
}
