#include "TabDialog.h"

#include "data/ConsoleTable.h"
#include "ui/TabAbout.h"
#include "ui/TabGui.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPixmap>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kMinimumWidth = 400;
constexpr int kMinimumHeight = 300;
// Room for a dozen log lines at the first start.
constexpr int kStartWidth = 560;
constexpr int kStartHeight = 620;
constexpr int kConsoleIconSize = 36;
constexpr int kButtonRowSpacing = 2;
constexpr int kOperationTab = 0;
// The program's own icon, rendered at the sizes a window manager and a task bar pick from
// (images/romhold.svg, the drawing the desktop's icons are rendered from too).
const char* const kProgramIcons[] = {":/images/icon/romhold-16.png", ":/images/icon/romhold-32.png",
                                     ":/images/icon/romhold-48.png", ":/images/icon/romhold-256.png"};

// Only the console buttons are styled; every other control keeps the application style.
// Hovered and pressed buttons differ only in the lower colours of their gradient.
QString consoleButtonState(const char* state, int middle, int bottom) {
    return QStringLiteral(
               "QToolButton:%1{"
               "color: rgb(255, 255, 255);"
               "min-height: 20;"
               "border-style: solid;"
               "border-top-left-radius: 2px;"
               "border-top-right-radius: 2px;"
               "background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop:0 rgb(226,236,241), stop: 0.3 "
               "rgb(%2,%2,%2), stop: 1 rgb(%3,%3,%3));"
               "border: 1px;"
               "border-radius: 5px;"
               "padding: 2px 4px;"
               "}")
        .arg(QLatin1String(state))
        .arg(middle)
        .arg(bottom);
}

QString consoleButtonStyle() {
    return consoleButtonState("hover", 160, 120) + consoleButtonState("pressed", 190, 160);
}

// A console's picture read once, at the size the buttons show it (the tab's smaller icon
// is scaled from it). An icon made from the file's name would decode the whole large
// picture for each button and the tab, and ask the icon plugins about it first: a sixth of
// the window's start.
QIcon consoleIcon(const char* image) {
    const qreal ratio = qApp->devicePixelRatio();
    const int side = qRound(kConsoleIconSize * ratio);
    QImageReader reader(QString::fromLatin1(image));
    const QSize size = reader.size();
    reader.setScaledSize(size.isValid() ? size.scaled(side, side, Qt::KeepAspectRatio) : QSize(side, side));
    QPixmap pixmap = QPixmap::fromImage(reader.read());
    pixmap.setDevicePixelRatio(ratio);
    return QIcon(pixmap);
}
}  // namespace

TabDialog::TabDialog(QWidget* parent) : QDialog(parent) {
    // The build date stays as the compiler writes it, e.g. "Aug 28 2020".
    setWindowTitle(tr("Kestrin Romhold client build - ") + QStringLiteral(__DATE__));
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    QIcon icon;
    for (const char* file : kProgramIcons) {
        icon.addFile(QString::fromLatin1(file));
    }
    setWindowIcon(icon);

    tabs_ = new QTabWidget(this);
    tabs_->addTab(new TabGui, QString());
    tabs_->addTab(new TabAbout, tr("About"));

    auto* outer = new QVBoxLayout;
    auto* buttonRow = new QHBoxLayout;

    for (int i = 0; i < ConsoleTable::kSize; ++i) {
        const ConsoleEntry& console = ConsoleTable::entry(i);
        auto* button = new QToolButton(this);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setIcon(consoleIcon(console.image));
        button->setIconSize(QSize(kConsoleIconSize, kConsoleIconSize));
        button->setToolTip(QString::fromLatin1(console.label));
        button->setObjectName(QStringLiteral("consoleButton%1").arg(i));
        buttonRow->addWidget(button);
        consoleButtons_[i] = button;
    }
    buttonRow->setSpacing(kButtonRowSpacing);
    setStyleSheet(consoleButtonStyle());
    buttonRow->addStretch();

    outer->addLayout(buttonRow);
    outer->addWidget(tabs_);
    setLayout(outer);

    for (QToolButton* button : consoleButtons_) {
        connect(button, &QToolButton::clicked, this, &TabDialog::select_dumper);
    }

    const ConsoleEntry& first = ConsoleTable::entry(0);
    tabs_->setTabText(kOperationTab, QString::fromLatin1(first.label));
    tabs_->setTabIcon(kOperationTab, consoleButtons_[0]->icon());

    // Below what the page needs, its lists and buttons would be squeezed over each other.
    setMinimumSize(minimumSize().expandedTo(outer->minimumSize()));
    resize(QSize(kStartWidth, kStartHeight).expandedTo(minimumSize()));
}

void TabDialog::select_dumper() {
    if (tabs_->currentIndex() != kOperationTab) {
        return;
    }
    auto* button = qobject_cast<QToolButton*>(sender());
    if (button == nullptr) {
        return;
    }
    const ConsoleEntry* console = ConsoleTable::findByLabel(button->toolTip().toUtf8().constData());
    if (console == nullptr) {
        return;
    }
    tabs_->setTabText(kOperationTab, QString::fromLatin1(console->label));
    tabs_->setTabIcon(kOperationTab, button->icon());
    if (auto* page = qobject_cast<TabGui*>(tabs_->currentWidget())) {
        page->select_console(console->code);
    }
}

void TabDialog::keyPressEvent(QKeyEvent* event) {
    // A dialog closes on Escape; this one is the program, and Escape pressed once too often
    // after another dialog must not end it (or a dump).
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TabDialog::closeEvent(QCloseEvent* event) {
    auto* page = qobject_cast<TabGui*>(tabs_->widget(kOperationTab));
    if (page != nullptr && page->isDumping()) {
        QMessageBox question(QMessageBox::Question, tr("Dump running"),
                             tr("A dump is running. Cancel it and close the program?"),
                             QMessageBox::Yes | QMessageBox::No, this);
        question.setDefaultButton(QMessageBox::No);
        // The question is about the running dump: when the dump ends while it is asked, it
        // goes, and the window stays with the dump's result in view.
        const QMetaObject::Connection ended =
            connect(page, &TabGui::dumpEnded, &question, [&question] { question.done(QMessageBox::No); });
        const int answer = question.exec();
        disconnect(ended);
        if (answer != QMessageBox::Yes || !page->isDumping()) {
            event->ignore();
            return;
        }
        // The page waits for the worker when it goes; cancelled, it saves no file.
        page->cancelOperations();
    }
    QDialog::closeEvent(event);
}
