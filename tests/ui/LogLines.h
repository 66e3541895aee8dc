// Reads the log pane back as one string per paragraph; a horizontal rule reads "<hr>".
#pragma once

#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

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
