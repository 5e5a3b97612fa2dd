/*
 * Works out link colours as plain data; the caller applies them to its labels.
 */
#include "panels/websitelist.h"

#include "panels/websitelistdesign.h"

QList<WebsiteList::Paint> WebsiteList::hoverPaints(int link)
{
    QList<Paint> paints;
    if (link < 18) {
        for (int i = FirstLink; i <= 17; ++i)
            paints.append({i, i == link});
    } else {
        // For link 20 this whitens 3 to 19, lights 20 and leaves 21 to 25 as they are.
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
