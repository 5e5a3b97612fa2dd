#pragma once

#include <QPointer>
#include <QWebEngineView>

class Blocker;

// A view of the engine's page with the engine's own context menu, less the
// entries that have no place in a browser of one view.
class PageView : public QWebEngineView
{
    Q_OBJECT
public:
    explicit PageView(QWidget *parent = nullptr);

    // The menu the view shows for its page's last context menu request.
    // With a blocker it lets the user allow or block ads on the page's site.
    QMenu *createContextMenu();
    void setBlocker(Blocker *blocker);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QPointer<Blocker> m_blocker;
};
