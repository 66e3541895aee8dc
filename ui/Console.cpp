#include "Console.h"

#include <QPalette>
#include <QTextCursor>

namespace {
constexpr int kMinimumWidth = 400;
constexpr int kFontPointSize = 9;
}  // namespace

Console::Console(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setMinimumWidth(kMinimumWidth);

    QPalette colours = palette();
    colours.setColor(QPalette::All, QPalette::Base, QColor(112, 146, 190));
    setPalette(colours);

    QFont font(QStringLiteral("Courier"), kFontPointSize);
    font.setStyleHint(QFont::TypeWriter);
    setFont(font);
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
