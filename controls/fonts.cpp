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

// Debian fonts closest in width and feel to the designed faces. The URW
// faces come as OpenType (foundry "UKWN", the vendor their files name) and
// as Type 1 twins of the same outlines; the font database picks either, and
// FreeType opens a Type 1 file several times slower, before the splash can
// paint. So the OpenType build comes first, then the family by any foundry.
const Substitute kSubstitutes[] = {
    {"MS Sans Serif", {"Liberation Sans", "Nimbus Sans", "DejaVu Sans"}, 96},
    {"Swis721 Ex BT", {"DejaVu Sans", "Liberation Sans"}},
    {"Palatia", {"P052 [UKWN]", "P052", "DejaVu Serif", "Liberation Serif"}},
    {"Pegasus", {"URW Bookman [UKWN]", "URW Bookman", "C059", "DejaVu Serif"}},
    {"Signboard", {"URW Gothic [UKWN]", "URW Gothic", "DejaVu Sans"}},
    {"Saloon", {"C059 [UKWN]", "C059", "URW Bookman", "DejaVu Serif"}},
};

const Substitute *substituteFor(const char *designed)
{
    for (const Substitute &s : kSubstitutes)
        if (qstrcmp(s.designed, designed) == 0)
            return &s;
    return nullptr;
}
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
    const Substitute *substitute = substituteFor(design.face);
    // The stand-ins by name: asked for a family it lacks, the font database
    // first has fontconfig sort every installed face, then tries them.
    if (substitute)
        font.setFamilies(substitute->installed + QStringList{font.family()});
    font.setPixelSize(qRound(design.size * 96.0 / 72.0));
    font.setBold(design.bold);
    font.setItalic(design.italic);
    font.setUnderline(design.underline);
    font.setStrikeOut(design.strike);
    if (substitute && substitute->stretch != QFont::Unstretched)
        font.setStretch(substitute->stretch);
    return font;
}
