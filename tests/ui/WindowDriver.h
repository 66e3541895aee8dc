// The main window as every window test drives it, with Qt Widgets alone: the widgets
// looked at by object name, the log pane read back as lines, and a modal dialog answered
// from a timer while a button press runs its loop. The Windows build has no Qt Test, so
// its window test takes this part only; WindowFixture.h adds what needs Qt Test.
#pragma once

#include "app/TabDialog.h"
#include "ui/Settings.h"
#include "ui/TabGui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace windowtest {

const char* const kOperationButtons[] = {"infoButton", "dumpButton", "flashButton", "readRamButton", "writeRamButton"};

// Reads the log pane back as one string per paragraph; a horizontal rule reads "<hr>".
inline QStringList logLines(const QTextEdit* log) {
    QStringList lines;
    for (QTextBlock block = log->document()->begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
            lines << QStringLiteral("<hr>");
        } else {
            lines << block.text();
        }
    }
    return lines;
}

inline QStringList nonBlank(const QStringList& lines) {
    QStringList kept;
    for (const QString& line : lines) {
        if (!line.trimmed().isEmpty()) {
            kept << line;
        }
    }
    return kept;
}

// Picks an entry of a list as a user would.
inline void choose(QComboBox* list, int index) {
    list->setCurrentIndex(index);
    emit list->activated(index);
}

struct MainWindow {
    TabDialog dialog;
    QTabWidget* tabs = dialog.findChild<QTabWidget*>();
    TabGui* page = dialog.findChild<TabGui*>();
    QTextEdit* log = dialog.findChild<QTextEdit*>(QStringLiteral("log"));
    QProgressBar* progress = dialog.findChild<QProgressBar*>(QStringLiteral("progress"));

    QToolButton* consoleButton(int i) const {
        return dialog.findChild<QToolButton*>(QStringLiteral("consoleButton%1").arg(i));
    }
    QPushButton* button(const char* name) const { return dialog.findChild<QPushButton*>(QLatin1String(name)); }
    QComboBox* list(const char* name) const { return page->settings()->findChild<QComboBox*>(QLatin1String(name)); }
    QString current(const char* name) const { return list(name)->currentText(); }
    QStringList lines() const { return logLines(log); }

    // Every operation button can be pressed, Cancel cannot.
    bool idle() const {
        for (const char* name : kOperationButtons) {
            if (!button(name)->isEnabled()) {
                return false;
            }
        }
        return !button("cancelButton")->isEnabled();
    }
    // Only Cancel can be pressed.
    bool dumping() const {
        for (const char* name : kOperationButtons) {
            if (button(name)->isEnabled()) {
                return false;
            }
        }
        return button("cancelButton")->isEnabled();
    }
};

// Runs `handle` on the first modal `Dialog` that opens while `action` runs; false when
// none opened.
template <typename Dialog>
bool withModal(const std::function<void()>& action, const std::function<void(Dialog*)>& handle) {
    bool handled = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog != nullptr && !handled) {
            handled = true;
            handle(dialog);
        }
    });
    poll.start();
    action();
    poll.stop();
    return handled;
}

inline bool withFileDialog(const std::function<void()>& action, const std::function<void(QFileDialog*)>& handle) {
    return withModal<QFileDialog>(action, handle);
}

// Presses `answer` on the first message box that opens while `action` runs; false when
// none did.
inline bool withMessageBox(const std::function<void()>& action, QMessageBox::StandardButton answer) {
    return withModal<QMessageBox>(action, [answer](QMessageBox* box) { box->button(answer)->click(); });
}

// Types `path` into the save dialog's name field and accepts it, as a user does; false,
// with the dialog rejected, when it has no name field.
// (QFileDialog::selectFile() leaves the field alone while it has the keyboard focus, which
// depends on when the dialog's window became active.)
inline bool saveFileDialogAs(QFileDialog* dialog, const QString& path) {
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (name == nullptr) {
        dialog->reject();
        return false;
    }
    name->setText(path);
    QMetaObject::invokeMethod(dialog, "accept");
    return true;
}

}  // namespace windowtest
