#include "editor/richtextbox.h"

RichTextBox::RichTextBox(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
    // Tab moves on through the window's tab order, as in the other controls.
    setTabChangesFocus(true);
}

void RichTextBox::setSelBold(bool on)
{
    QTextCharFormat format;
    format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    mergeFormatOnSelection(format);
}

void RichTextBox::setSelItalic(bool on)
{
    QTextCharFormat format;
    format.setFontItalic(on);
    mergeFormatOnSelection(format);
}

void RichTextBox::setSelStrikeThru(bool on)
{
    QTextCharFormat format;
    format.setFontStrikeOut(on);
    mergeFormatOnSelection(format);
}

void RichTextBox::setSelUnderline(bool on)
{
    QTextCharFormat format;
    format.setFontUnderline(on);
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
    // On the selection, or at the insertion point so that what is typed
    // next takes it; characters already there stay as they are.
    mergeCurrentCharFormat(format);
}
