#include "controls/combobox.h"

#include <QKeyEvent>

ComboBox::ComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    // The list stays empty: Enter must not add the text to it.
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
}

int ComboBox::keyCode(int qtKey)
{
    return qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter ? KeyCode::Enter : qtKey;
}

void ComboBox::keyPressEvent(QKeyEvent *event)
{
    emit keyDown(keyCode(event->key()), event->modifiers());
    // The key is not consumed: it goes on to the box as usual.
    QComboBox::keyPressEvent(event);
}
