#pragma once

#include "web/pageoverlay.h"

#include <QUrl>

// What the view shows in place of a page whose site is known to spread
// harmful software: that it was not opened and why, its address, and a
// way back to the page before.
class HarmfulPage : public PageOverlay
{
    Q_OBJECT
public:
    explicit HarmfulPage(QWidget *parent = nullptr);

    void showFor(const QUrl &url, bool canGoBack);

signals:
    void backRequested();
};
