#pragma once

#include <QString>

// Every fixed address the program opens. The maker's pages and the sites of
// the directory are kept under reserved example domains.
namespace Addresses {

// The maker's home page, opened by "Home".
inline const QString Home = QStringLiteral("http://www.orvexa.example/");

}
