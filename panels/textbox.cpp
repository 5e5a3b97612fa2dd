#include "panels/textbox.h"

TextBox::TextBox(QWidget *parent) : QPlainTextEdit(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // A line of the 8-point font fills the box inside its sunken frame.
    document()->setDocumentMargin(1);
}

void TextBox::setText(const QString &text)
{
    // Only a real change resets the box (and its undo history).
    if (text != toPlainText())
        setPlainText(text);
}
