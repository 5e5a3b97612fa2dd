#pragma once

#include <QRect>

// Positions and sizes of the design are in twips; 15 make one pixel.
constexpr int twipsToPixels(int twips) { return (twips * 2 + 15) / 30; }

struct Twips
{
    int left = 0, top = 0, width = 0, height = 0;
    QRect toPixels() const
    {
        return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
    }
};
