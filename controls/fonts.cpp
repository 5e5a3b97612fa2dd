#include "controls/fonts.h"

#include <QStringList>
#include <QtMath>

namespace {
struct Substitute
{
    const char *designed;
    QStringList installed;
    int stretch = QFont::Unstretched; // narrows a substitute wider than the face it stands for
};

// Debian fonts closest in width and feel to the designed faces.
const Substitute kSubstitutes[] = {
    {"MS Sans Serif", {"Liberation Sans", "Nimbus Sans", "DejaVu Sans"}, 96},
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
    for (const Substitute &s : kSubstitutes)
        if (qstrcmp(s.designed, design.face) == 0 && s.stretch != QFont::Unstretched)
            font.setStretch(s.stretch);
    return font;
}
