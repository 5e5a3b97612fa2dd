#pragma once

#include <QFont>

// A designed font: face, size in points and the four styles.
struct FontDesign
{
    const char *face = "MS Sans Serif";
    double size = 8.25;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
};

// The font of every control that has none of its own.
inline constexpr FontDesign DefaultFont{};

// Builds the font at the design's pixel size (points at 96 dots per inch),
// so that captions fit their designed boxes whatever the screen's DPI setting.
QFont makeFont(const FontDesign &design);

// Registers, once, the faces that stand in for the designed ones this
// system lacks.
void installFontSubstitutes();
