// The log pane: read-only, one paragraph per line, the newest line always in view.
#pragma once

#include <QTextCharFormat>
#include <QTextEdit>

class Console : public QTextEdit {
public:
    explicit Console(QWidget* parent = nullptr);

    // Appends `text` as a new paragraph (markup such as "<hr><br>" is shown as markup,
    // other text as plain text) and scrolls to it.
    void appendLine(const QString& text);
    // Appends `text` (plain) as a warning that must not be missed: bold, on a highlight.
    void appendWarning(const QString& text);

private:
    void appendParagraph(const QString& text, const QTextCharFormat& format, bool markup);
};
