#pragma once

#include <QString>

// The credits message: the author, the maker's line of products, and where
// to write.
namespace Credits {
inline const QString Text = QStringLiteral(
    "This program was created by Tobiah Everard Langwell and is a product of Orvexa's line of "
    "Christian products for the whole family. If you are interested in learning when new programs "
    "will be available, please write to us by e-mail. You can always e-mail us with your comments, "
    "suggestions or questions at mail@orvexa.example");
}
