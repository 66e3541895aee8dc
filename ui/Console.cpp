#include "Console.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPalette>
#include <QTextCursor>

namespace {
constexpr int kMinimumWidth = 400;
constexpr int kFontPointSize = 9;

// The log's lines are laid out in columns ("ROM Size : ..."), so its face must be
// fixed-pitch. "Courier" is one where it resolves (on Linux fontconfig maps it to the
// desktop's monospace face), but a system may lack it or keep only a bitmap face Qt cannot
// use, and the font matcher then settles on any family, proportional or with the line
// height of a maths font. There the system's fixed font stands in, and failing that the
// first scalable fixed-pitch family installed.
QFont logFont() {
    QFont courier(QStringLiteral("Courier"), kFontPointSize);
    courier.setStyleHint(QFont::TypeWriter);
    if (QFontInfo(courier).fixedPitch()) {
        return courier;
    }
    QFont systemFixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    systemFixed.setPointSize(kFontPointSize);
    if (QFontInfo(systemFixed).fixedPitch()) {
        return systemFixed;
    }
    const QFontDatabase fonts;
    for (const QString& family : fonts.families()) {
        if (fonts.isFixedPitch(family) && fonts.isSmoothlyScalable(family)) {
            return QFont(family, kFontPointSize);
        }
    }
    return courier;
}
}  // namespace

Console::Console(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setMinimumWidth(kMinimumWidth);

    QPalette colours = palette();
    colours.setColor(QPalette::All, QPalette::Base, QColor(112, 146, 190));
    setPalette(colours);

    setFont(logFont());
}

void Console::appendLine(const QString& text) {
    append(text);
    moveCursor(QTextCursor::End);
}

void Console::appendWarning(const QString& text) {
    append(QStringLiteral("<span style=\"background-color:#ffd24d; color:#000000; font-weight:bold\">%1</span>")
               .arg(text.toHtmlEscaped()));
    moveCursor(QTextCursor::End);
}
