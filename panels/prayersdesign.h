#pragma once

#include "controls/design.h"

// The prayers panel: the contents of the panel `prayers`, in stacking order
// inside the panel (the first on top).
namespace Prayers {

const QList<ControlDesign> &design();

}
