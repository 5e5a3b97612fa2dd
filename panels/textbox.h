#pragma once

#include <QPlainTextEdit>

// A multi-line text box one line high: no scroll bars, Enter adds a line
// break, the box scrolls to the line holding the cursor, and Tab moves on to
// the next control.
class TextBox : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TextBox(QWidget *parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString &text);
};
