#include "controls/colours.h"

QColor Colour::toQColor() const
{
    return m_isRole ? roleColour(m_role) : QColor::fromRgb(m_rgb);
}

QColor roleColour(ColourRole role)
{
    // The classic desktop scheme the layout was drawn against; fixed so
    // that the window looks the same whatever desktop theme is in use.
    switch (role) {
    case ColourRole::ApplicationWorkspace: return QColor(0x80, 0x80, 0x80);
    case ColourRole::WindowBackground:     return QColor(0xFF, 0xFF, 0xFF);
    case ColourRole::CaptionText:          return QColor(0xFF, 0xFF, 0xFF);
    case ColourRole::Desktop:              return QColor(0x00, 0x80, 0x80);
    case ColourRole::ButtonText:           return QColor(0x00, 0x00, 0x00);
    case ColourRole::ButtonFace:           return QColor(0xC0, 0xC0, 0xC0);
    }
    return QColor(Qt::black);
}
