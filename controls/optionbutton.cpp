#include "controls/optionbutton.h"

OptionButton::OptionButton(QWidget *parent) : QRadioButton(parent)
{
    setAutoFillBackground(true);
    // The group decides exclusivity, not the shared parent.
    setAutoExclusive(false);
}

OptionGroup::OptionGroup(QObject *parent) : QButtonGroup(parent)
{
    setExclusive(true);
}
