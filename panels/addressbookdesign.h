#pragma once

#include "controls/design.h"

// The address book panel's contents, in stacking order inside the panel.
const QList<ControlDesign> &addressBookDesign();

// Makes the panel's text boxes and its navigator.
QWidget *makeAddressBookControl(const ControlDesign &design, QWidget *parent);

namespace AddressBookLayout {
// The text boxes, in the order of the book's fields.
inline constexpr const char *Boxes[] = {"name", "address1", "telephone", "email", "website"};
}
