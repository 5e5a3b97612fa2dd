#include "controls/colours.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>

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

namespace {

// A text field paints its background and text in the roles of a field,
// anything else in the window's roles, and a button its face in the
// button's roles as well. The button roles stay off the window itself:
// its children inherit what it sets, and its background must reach no
// button face or scroll bar inside it.
bool isTextField(const QWidget *widget)
{
    return qobject_cast<const QAbstractScrollArea *>(widget);
}

bool isButton(const QWidget *widget)
{
    return qobject_cast<const QAbstractButton *>(widget);
}

}

void setBackColour(QWidget *widget, const QColor &colour)
{
    QPalette p = widget->palette();
    if (isTextField(widget)) {
        p.setColor(QPalette::Base, colour);
    } else {
        p.setColor(QPalette::Window, colour);
        if (isButton(widget))
            p.setColor(QPalette::Button, colour);
    }
    widget->setPalette(p);
}

void setForeColour(QWidget *widget, const QColor &colour)
{
    // The directory repaints its links on every move of the pointer.
    if (colour == foreColour(widget))
        return;
    QPalette p = widget->palette();
    if (isTextField(widget)) {
        p.setColor(QPalette::Text, colour);
    } else {
        p.setColor(QPalette::WindowText, colour);
        if (isButton(widget))
            p.setColor(QPalette::ButtonText, colour);
    }
    widget->setPalette(p);
}

QColor backColour(const QWidget *widget)
{
    return widget->palette().color(isTextField(widget) ? QPalette::Base : QPalette::Window);
}

QColor foreColour(const QWidget *widget)
{
    return widget->palette().color(isTextField(widget) ? QPalette::Text : QPalette::WindowText);
}
