#include "editor/richtextbox.h"

RichTextBox::RichTextBox(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
    // Tab moves on through the window's tab order, as in the other controls.
    setTabChangesFocus(true);
}

void RichTextBox::setSelStyles(const Styles &styles)
{
    QTextCharFormat format;
    format.setFontWeight(styles.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(styles.italic);
    format.setFontStrikeOut(styles.strikeThru);
    format.setFontUnderline(styles.underline);
    mergeFormatOnSelection(format);
}

void RichTextBox::setSelFontSize(int points)
{
    QTextCharFormat format;
    format.setFontPointSize(points);
    mergeFormatOnSelection(format);
}

QString RichTextBox::text() const
{
    return toPlainText();
}

void RichTextBox::mergeFormatOnSelection(const QTextCharFormat &format)
{
    // One merge, which Qt makes one edit block: one undo step.
    mergeCurrentCharFormat(format);
}
