#include "controls/optionbutton.h"

OptionButton::OptionButton(QWidget *parent) : QRadioButton(parent)
{
    setAutoFillBackground(true);
    // The group decides exclusivity, not the shared parent.
    setAutoExclusive(false);
}

void OptionButton::setBackColour(const QColor &colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::Button, colour);
    setPalette(p);
}

void OptionButton::setCaptionColour(const QColor &colour)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::ButtonText, colour);
    setPalette(p);
}

OptionGroup::OptionGroup(QObject *parent) : QButtonGroup(parent)
{
    setExclusive(true);
}
