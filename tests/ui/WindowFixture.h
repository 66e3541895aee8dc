// The main window as the window tests drive it (WindowDriver.h), with the Qt Test side:
// console and Dump buttons pressed with the mouse, and a failed check where the save dialog
// cannot be answered.
#pragma once

#include "WindowDriver.h"

#include <QTest>

namespace windowtest {

struct Window : MainWindow {
    // Shows the window and presses the button of console `i`.
    void showConsole(int i) {
        dialog.show();
        QTest::mouseClick(consoleButton(i), Qt::LeftButton);
    }
};

// Types `path` into the save dialog's name field and accepts it, as a user does.
inline void answerFileDialog(QFileDialog* dialog, const QString& path) {
    QVERIFY(saveFileDialogAs(dialog, path));
}

// Presses "Dump" and answers the save dialog with `path`; false when no dialog opened.
inline bool dumpTo(Window& w, const QString& path) {
    return withFileDialog([&] { QTest::mouseClick(w.button("dumpButton"), Qt::LeftButton); },
                          [&](QFileDialog* dialog) { answerFileDialog(dialog, path); });
}

// As dumpTo(), over a file that exists: the question whether to replace it answered "Yes";
// false when either dialog did not open.
inline bool dumpOver(Window& w, const QString& path) {
    bool replaced = false;
    const bool answered =
        withFileDialog([&] { QTest::mouseClick(w.button("dumpButton"), Qt::LeftButton); },
                       [&](QFileDialog* dialog) {
                           replaced = withMessageBox([&] { answerFileDialog(dialog, path); }, QMessageBox::Yes);
                       });
    return answered && replaced;
}

}  // namespace windowtest
