// A plug-in that lets a test drive the window program itself, unchanged, as a user would:
// loaded with "-plugin romholddriver" (QT_PLUGIN_PATH naming this plug-in's folder), it
// reads one command a line from standard input and answers each with "ok <command>" or
// "fail <command>: <why>" on standard output.
//   click NAME          presses the button NAME of the window
//   choose LIST TEXT    picks the entry TEXT of the settings list LIST
//   dump PATH           presses "Dump", answers the save dialog with PATH, and "Yes" when
//                       asked whether to replace it
//   wait-progress       answers once the progress bar counts bytes read
//   wait-log TEXT       answers once a line of the log holds TEXT
//   close               closes the window, and answers "Yes" to any question it asks
// It knows the window by its widgets' names alone, so that it shares no code with it.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QGenericPlugin>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QSocketNotifier>
#include <QTextEdit>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <functional>

namespace {

constexpr int kPollMs = 20;

void answer(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// The window: the top-level widget with a "Dump" button.
QWidget* window() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->findChild<QAbstractButton*>(QStringLiteral("dumpButton")) != nullptr) {
            return widget;
        }
    }
    return nullptr;
}

// Runs `handle` on each modal dialog that opens while `action` runs.
void answeringDialogs(const std::function<void()>& action, const std::function<void(QWidget*)>& handle) {
    QTimer poll;
    QWidget* handled = nullptr;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal != handled) {
            handled = modal;
            handle(modal);
        }
    });
    poll.start(kPollMs);
    action();
    poll.stop();
}

class WindowDriver : public QObject {
public:
    WindowDriver() : input_(STDIN_FILENO, QSocketNotifier::Read) {
        connect(&input_, &QSocketNotifier::activated, this, [this] { readInput(); });
    }

private:
    void readInput() {
        char buffer[4096];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            input_.setEnabled(false);
            return;
        }
        pending_.append(buffer, static_cast<int>(count));
        int end = 0;
        while ((end = pending_.indexOf('\n')) >= 0) {
            const QString command = QString::fromUtf8(pending_.left(end));
            pending_.remove(0, end + 1);
            run(command);
        }
    }

    void run(const QString& command) {
        QWidget* main = window();
        if (main == nullptr) {
            answer(QStringLiteral("fail %1: no window").arg(command));
            return;
        }
        const QString verb = command.section(QLatin1Char(' '), 0, 0);
        const QString rest = command.section(QLatin1Char(' '), 1);
        QString failure;
        if (verb == QLatin1String("click")) {
            failure = click(main, rest);
        } else if (verb == QLatin1String("choose")) {
            failure = choose(main, rest.section(QLatin1Char(' '), 0, 0), rest.section(QLatin1Char(' '), 1));
        } else if (verb == QLatin1String("dump")) {
            failure = dump(main, rest);
        } else if (verb == QLatin1String("wait-progress")) {
            auto* bar = main->findChild<QProgressBar*>(QStringLiteral("progress"));
            waitFor(command, [bar] { return bar == nullptr || bar->value() > 1; });
            return;
        } else if (verb == QLatin1String("wait-log")) {
            auto* log = main->findChild<QTextEdit*>(QStringLiteral("log"));
            waitFor(command, [log, rest] { return log == nullptr || log->toPlainText().contains(rest); });
            return;
        } else if (verb == QLatin1String("close")) {
            answer(QStringLiteral("ok close"));
            answeringDialogs([main] { main->close(); },
                             [](QWidget* dialog) {
                                 if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                                     box->button(QMessageBox::Yes)->click();
                                 }
                             });
            return;
        } else {
            failure = QStringLiteral("unknown command");
        }
        answer(failure.isEmpty() ? QStringLiteral("ok ") + command
                                 : QStringLiteral("fail %1: %2").arg(command, failure));
    }

    static QString click(QWidget* main, const QString& name) {
        auto* button = main->findChild<QAbstractButton*>(name);
        if (button == nullptr || !button->isEnabled()) {
            return QStringLiteral("no button to press");
        }
        button->click();
        return QString();
    }

    static QString choose(QWidget* main, const QString& name, const QString& text) {
        auto* list = main->findChild<QComboBox*>(name);
        const int index = list != nullptr ? list->findText(text) : -1;
        if (index < 0) {
            return QStringLiteral("no such entry");
        }
        list->setCurrentIndex(index);
        emit list->activated(index);
        return QString();
    }

    static QString dump(QWidget* main, const QString& path) {
        bool answered = false;
        answeringDialogs(
            [main] { click(main, QStringLiteral("dumpButton")); },
            [&](QWidget* dialog) {
                if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                    box->button(QMessageBox::Yes)->click();
                    return;
                }
                auto* files = qobject_cast<QFileDialog*>(dialog);
                auto* name = files != nullptr ? files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
                if (name == nullptr) {
                    static_cast<QDialog*>(dialog)->reject();
                    return;
                }
                name->setText(path);
                // Later, so that this poll is free to answer what the accept asks.
                QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
                answered = true;
            });
        return answered ? QString() : QStringLiteral("no save dialog answered");
    }

    // Answers `command` once `done`, which is true too when the widget it looks at is missing.
    void waitFor(const QString& command, const std::function<bool()>& done) {
        auto* poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [poll, command, done] {
            if (done()) {
                answer(QStringLiteral("ok ") + command);
                poll->stop();
                poll->deleteLater();
            }
        });
        poll->start(kPollMs);
    }

    QSocketNotifier input_;
    QByteArray pending_;
};

}  // namespace

class WindowDriverPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "driver.json")
public:
    QObject* create(const QString& key, const QString&) override {
        return key.compare(QLatin1String("romholddriver"), Qt::CaseInsensitive) == 0 ? new WindowDriver : nullptr;
    }
};

#include "WindowDriverPlugin.moc"
