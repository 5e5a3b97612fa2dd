#pragma once

#include <QList>
#include <QPoint>
#include <functional>

class Controls;
class QObject;

// The behaviour of the website directory: the hover rule and the wiring of
// its links.
namespace WebsiteList {

// One repaint of a link's text: yellow when highlighted, white otherwise.
struct Paint
{
    int link;
    bool highlighted;
};

// The repaints, in order, that one mouse move over a link makes. Links 3 to
// 17 repaint their whole group; a later link repaints every link before it,
// so a highlight further on survives a move back to an earlier link.
QList<Paint> hoverPaints(int link);

// A move over the panel's or the window's own background: every link white.
QList<Paint> backgroundPaints();

// Applies repaints to the link labels; only the text colour changes.
void paint(const Controls &controls, const QList<Paint> &paints);

using LinkClick = std::function<void(int link)>;
using LinkMove = std::function<void(int link, Qt::MouseButtons, Qt::KeyboardModifiers, QPoint)>;

// Connects every link's click and mouse move to handlers taking its number.
// Only the links track the pointer; the headings, "Close" and the lines do
// not, so moves over them never reach a handler.
void connectLinks(const Controls &controls, QObject *context, const LinkClick &click, const LinkMove &move);

}
