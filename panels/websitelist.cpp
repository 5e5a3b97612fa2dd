#include "panels/websitelist.h"

#include "controls/design.h"
#include "controls/label.h"
#include "panels/websitelistdesign.h"

QList<WebsiteList::Paint> WebsiteList::hoverPaints(int link)
{
    QList<Paint> paints;
    if (link < 18) {
        for (int i = FirstLink; i <= 17; ++i)
            paints.append({i, i == link});
    } else {
        for (int i = FirstLink; i < link; ++i)
            paints.append({i, false});
        paints.append({link, true});
    }
    return paints;
}

QList<WebsiteList::Paint> WebsiteList::backgroundPaints()
{
    QList<Paint> paints;
    for (int i = FirstLink; i <= LastLink; ++i)
        paints.append({i, false});
    return paints;
}

void WebsiteList::paint(const Controls &controls, const QList<Paint> &paints)
{
    for (const Paint &p : paints)
        if (auto *label = controls.get<Label>(linkName(p.link)))
            label->setForeColour((p.highlighted ? Colours::Yellow : Colours::White).toQColor());
}

void WebsiteList::connectLinks(const Controls &controls, QObject *context, const LinkClick &click,
                               const LinkMove &move)
{
    for (int n = FirstLink; n <= LastLink; ++n) {
        auto *label = controls.get<Label>(linkName(n));
        label->setMouseMoveHandled(true);
        QObject::connect(label, &Label::clicked, context, [click, n] { click(n); });
        QObject::connect(label, &Label::mouseMove, context,
                         [move, n](Qt::MouseButtons b, Qt::KeyboardModifiers s, QPoint p) { move(n, b, s, p); });
    }
}
