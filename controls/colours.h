#pragma once

#include <QColor>

// A designed colour: either a fixed RGB value or one of the system colour
// roles that the design names in words.
enum class ColourRole { ApplicationWorkspace, WindowBackground, CaptionText, Desktop, ButtonText, ButtonFace };

class Colour
{
public:
    constexpr Colour(ColourRole role) : m_isRole(true), m_role(role), m_rgb(0) {}
    static constexpr Colour rgb(QRgb value) { return Colour(value); }

    QColor toQColor() const;
    constexpr ColourRole role() const { return m_role; }

private:
    constexpr explicit Colour(QRgb value) : m_isRole(false), m_role(ColourRole::ButtonText), m_rgb(value) {}
    bool m_isRole;
    ColourRole m_role;
    QRgb m_rgb;
};

// The fixed colours the design uses by value.
namespace Colours {
constexpr Colour White = Colour::rgb(0xFFFFFF);
constexpr Colour Blue = Colour::rgb(0x0000FF);
constexpr Colour Yellow = Colour::rgb(0xFFFF00);
constexpr Colour Black = Colour::rgb(0x000000);
}

// The one table that maps each system colour role to a colour.
QColor roleColour(ColourRole role);

class QWidget;
// The colours a control paints with, whatever its kind: its background
// (behind a caption, a button face, a text field) and its text.
void setBackColour(QWidget *widget, const QColor &colour);
void setForeColour(QWidget *widget, const QColor &colour);
QColor backColour(const QWidget *widget);
QColor foreColour(const QWidget *widget);
