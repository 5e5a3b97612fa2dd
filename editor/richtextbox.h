#pragma once

#include <QTextEdit>

// The rich text editor, with the members the window uses. The Sel* members
// act on the selection, or on the insertion point when nothing is selected
// (what is typed next takes them; characters already there stay as they
// are). Each call is one change of the document, one undo step.
class RichTextBox : public QTextEdit
{
    Q_OBJECT
public:
    explicit RichTextBox(QWidget *parent = nullptr);

    // SelBold, SelItalic, SelStrikeThru and SelUnderline, written together.
    struct Styles
    {
        bool bold = false;
        bool italic = false;
        bool strikeThru = false;
        bool underline = false;
    };
    void setSelStyles(const Styles &styles);
    void setSelFontSize(int points);

    // The whole document as plain text, a line break between paragraphs.
    QString text() const;

private:
    void mergeFormatOnSelection(const QTextCharFormat &format);
};
