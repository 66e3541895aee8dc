#include "Console.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLocale>
#include <QPalette>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace {
constexpr int kMinimumWidth = 400;
constexpr int kFontPointSize = 9;

// Fontconfig calls a CJK face with Latin letters of one width and ideographs of two "dual",
// which Qt does not count as fixed-pitch; for the log's columns only the Latin widths count.
bool latinFixedPitch(const QFont& font) {
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(QLatin1Char('i')) == metrics.horizontalAdvance(QLatin1Char('M')) &&
           metrics.horizontalAdvance(QLatin1Char('.')) == metrics.horizontalAdvance(QLatin1Char('W'));
}

// The log's lines are laid out in columns ("ROM Size : ..."), so its face must be
// fixed-pitch. "Courier" is one where it resolves (on Linux fontconfig maps it to the
// desktop's monospace face), but a system may lack it or keep only a bitmap face Qt cannot
// use, and the font matcher then settles on any family, proportional or with the line
// height of a maths font. There the system's fixed font stands in, and failing that the
// first scalable fixed-pitch family installed.
QFont logFont() {
    // A Japanese log mixes Latin and kana: a face that has both, or lines mixing a small
    // Latin face with a larger CJK fallback change height from line to line.
    if (QLocale().language() == QLocale::Japanese) {
        const QFontDatabase fonts;
        QString chosen;
        for (const QString& family : fonts.families(QFontDatabase::Japanese)) {
            if (fonts.isSmoothlyScalable(family) && latinFixedPitch(QFont(family, kFontPointSize)) &&
                (chosen.isEmpty() || family.endsWith(QLatin1String(" JP")))) {
                chosen = family;
            }
        }
        if (!chosen.isEmpty()) {
            return QFont(chosen, kFontPointSize);
        }
    }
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
    appendParagraph(text, QTextCharFormat(), Qt::mightBeRichText(text));
}

void Console::appendWarning(const QString& text) {
    QTextCharFormat warning;
    warning.setBackground(QColor(255, 210, 77));
    warning.setForeground(Qt::black);
    warning.setFontWeight(QFont::Bold);
    appendParagraph(text, warning, false);
}

void Console::appendParagraph(const QString& text, const QTextCharFormat& format, bool markup) {
    // QTextEdit::append() would carry on the format at the view's cursor: after a warning,
    // or with the cursor put into one by a click, every later line would look like one.
    // Each paragraph starts from the format given, whatever came before or was clicked.
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.beginEditBlock();
    if (!document()->isEmpty()) {
        end.insertBlock(QTextBlockFormat(), format);
    } else {
        end.setBlockCharFormat(format);
    }
    end.setCharFormat(format);
    if (markup) {
        end.insertHtml(text);
    } else {
        end.insertText(text, format);
    }
    end.endEditBlock();
    moveCursor(QTextCursor::End);
}
