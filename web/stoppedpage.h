#pragma once

#include "web/pageoverlay.h"

#include <QUrl>

// What the view shows over a page whose render process ended again right
// after it was loaded again: that it stopped working, its address, and a
// button that loads it again in a new render process.
class StoppedPage : public PageOverlay
{
    Q_OBJECT
public:
    explicit StoppedPage(QWidget *parent = nullptr);

    void showFor(const QUrl &url);

signals:
    void reloadRequested();
};
