#pragma once

#include <QTextEdit>

// The rich text editor, with the members the window uses. The Sel* members
// act on the selection, or on the insertion point when nothing is selected.
class RichTextBox : public QTextEdit
{
    Q_OBJECT
public:
    explicit RichTextBox(QWidget *parent = nullptr);

    void setSelBold(bool on);
    void setSelItalic(bool on);
    void setSelStrikeThru(bool on);
    void setSelUnderline(bool on);
    void setSelFontSize(int points);

    // The whole document as plain text, a line break between paragraphs.
    QString text() const;

private:
    void mergeFormatOnSelection(const QTextCharFormat &format);
};
