#pragma once

#include "base/program.h"
#include "controls/design.h"

// The design of the main window: every control placed directly on it, in
// stacking order (the first on top).
const QList<ControlDesign> &browserDesign();

// The splash panel's contents, in stacking order inside the panel.
const QList<ControlDesign> &splashDesign();

namespace BrowserText {
inline const QString Caption = QString::fromUtf8(Program::Name) + QStringLiteral(" version1");
inline const QString Welcome = QStringLiteral(
    "This browser is best viewed in 640 by 480 screen resolution. If you dont have this go to "
    "properties and click settings and set your desktop area to 640 by 480. Please take advantage "
    "of the features, such as adding your link to the next browser etc.");
}

namespace BrowserLayout {
// The client area the layout was drawn for, in twips.
constexpr int DesignWidth = 9480;
constexpr int DesignHeight = 6795;
}
