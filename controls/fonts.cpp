#include "controls/fonts.h"

#include <QStringList>
#include <QtMath>

namespace {
struct Substitute
{
    const char *designed;
    QStringList installed;
};

// Debian fonts closest in width and feel to the designed faces.
const Substitute kSubstitutes[] = {
    {"MS Sans Serif", {"Liberation Sans", "Nimbus Sans", "DejaVu Sans"}},
    {"Swis721 Ex BT", {"DejaVu Sans", "Liberation Sans"}},
    {"Palatia", {"P052", "DejaVu Serif", "Liberation Serif"}},
    {"Pegasus", {"URW Bookman", "C059", "DejaVu Serif"}},
    {"Signboard", {"URW Gothic", "DejaVu Sans"}},
    {"Saloon", {"C059", "URW Bookman", "DejaVu Serif"}},
};
}

void installFontSubstitutes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    for (const Substitute &s : kSubstitutes)
        QFont::insertSubstitutions(QString::fromLatin1(s.designed), s.installed);
}

QFont makeFont(const FontDesign &design)
{
    installFontSubstitutes();
    QFont font(QString::fromLatin1(design.face));
    font.setPixelSize(qRound(design.size * 96.0 / 72.0));
    font.setBold(design.bold);
    font.setItalic(design.italic);
    font.setUnderline(design.underline);
    font.setStrikeOut(design.strike);
    return font;
}
