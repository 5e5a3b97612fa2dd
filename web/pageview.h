#pragma once

#include <QWebEngineView>

// A view of the engine's page with the engine's own context menu, less the
// entries that have no place in a browser of one view.
class PageView : public QWebEngineView
{
    Q_OBJECT
public:
    explicit PageView(QWidget *parent = nullptr);

    // The menu the view shows for its page's last context menu request.
    QMenu *createContextMenu();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
};
