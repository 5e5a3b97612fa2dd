#pragma once

#include <QList>

// The hover rule of the website directory.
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

}
