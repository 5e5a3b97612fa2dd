#pragma once

#include "controls/design.h"

// The website directory: the contents of the panel `websitelist`, in
// stacking order inside the panel (the first on top).
namespace WebsiteList {

// The links are `site3` to `site25`; a link's number orders the hover rule.
constexpr int FirstLink = 3;
constexpr int LastLink = 25;
QString linkName(int link);

const QList<ControlDesign> &design();

}
