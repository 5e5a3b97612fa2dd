#include "controls/colours.h"

#include <QWidget>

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

void setBackColour(QWidget *widget, const QColor &colour)
{
    QPalette p = widget->palette();
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
        p.setColor(role, colour);
    widget->setPalette(p);
}

void setForeColour(QWidget *widget, const QColor &colour)
{
    // The directory repaints its links on every move of the pointer.
    if (colour == foreColour(widget))
        return;
    QPalette p = widget->palette();
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(role, colour);
    widget->setPalette(p);
}

QColor backColour(const QWidget *widget)
{
    return widget->palette().color(QPalette::Window);
}

QColor foreColour(const QWidget *widget)
{
    return widget->palette().color(QPalette::WindowText);
}
