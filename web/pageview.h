#pragma once

#include <QPointer>
#include <QWebEngineView>
#include <functional>

class Blocker;

// A view of the engine's page with the engine's own context menu, less
// showing the page's source.
class PageView : public QWebEngineView
{
    Q_OBJECT
public:
    explicit PageView(QWidget *parent = nullptr);

    // The menu the view shows for its page's last context menu request.
    // With a blocker it lets the user allow or block ads on the page's site.
    // On a misspelt word in a field it offers the engine's suggestions and,
    // where there is somewhere to keep it, "Add to dictionary".
    QMenu *createContextMenu();
    void setBlocker(Blocker *blocker);

    // What "Add to dictionary" does with the word; no such entry when unset.
    std::function<void(const QString &word)> addToDictionary;

signals:
    // The page's menu: "Print..." and "Save page as PDF...".
    void printAsked();
    void savePdfAsked();
    // The page's menu: "Family settings...".
    void familySettingsAsked();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QPointer<Blocker> m_blocker;
};
