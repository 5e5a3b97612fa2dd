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

enum class Part { Back, Fore };

// The roles a widget paints its background or its text in, the one it is
// read from first. A text field paints in the roles of a field, anything
// else in the window's roles, and a button its face in the button's roles
// as well. The button roles stay off the window itself: its children
// inherit what it sets, and its background must reach no button face or
// scroll bar inside it.
QList<QPalette::ColorRole> rolesOf(const QWidget *widget, Part part)
{
    const bool back = part == Part::Back;
    if (qobject_cast<const QAbstractScrollArea *>(widget))
        return {back ? QPalette::Base : QPalette::Text};
    if (qobject_cast<const QAbstractButton *>(widget))
        return {back ? QPalette::Window : QPalette::WindowText, back ? QPalette::Button : QPalette::ButtonText};
    return {back ? QPalette::Window : QPalette::WindowText};
}

void setColour(QWidget *widget, Part part, const QColor &colour)
{
    QPalette p = widget->palette();
    for (const QPalette::ColorRole role : rolesOf(widget, part))
        p.setColor(role, colour);
    widget->setPalette(p);
}

}

void setBackColour(QWidget *widget, const QColor &colour)
{
    setColour(widget, Part::Back, colour);
}

void setForeColour(QWidget *widget, const QColor &colour)
{
    // The directory repaints its links on every move of the pointer.
    if (colour == foreColour(widget))
        return;
    setColour(widget, Part::Fore, colour);
}

QColor backColour(const QWidget *widget)
{
    return widget->palette().color(rolesOf(widget, Part::Back).first());
}

QColor foreColour(const QWidget *widget)
{
    return widget->palette().color(rolesOf(widget, Part::Fore).first());
}
