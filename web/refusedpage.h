#pragma once

#include "web/blocker.h"
#include "web/pageoverlay.h"

#include <QUrl>

class QPushButton;

// What the view shows in place of a page the blocker refused (a site known
// to spread harmful software; a site for adults, a gambling site or one not
// approved for young children, while the family's level closes those):
// that it was not opened and why, its address, a way back to the page
// before, and for what the family's level closed, a way for a parent to
// let the site through.
class RefusedPage : public PageOverlay
{
    Q_OBJECT
public:
    explicit RefusedPage(QWidget *parent = nullptr);

    void showFor(const QUrl &url, Blocker::Refusal why, bool canGoBack);

signals:
    void backRequested();
    void letThroughRequested(const QUrl &url);

private:
    QPushButton *m_letThrough;
    QUrl m_url;
};
