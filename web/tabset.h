#pragma once

#include "session/sessionfile.h"

#include <QList>
#include <QWidget>
#include <chrono>
#include <functional>

class PageTab;
class QStackedWidget;
class QTabBar;
class QUrl;
class TabFreezer;

// The tabs of the web view, one shown at a time, in the order of the strip
// that takes the top of the view while there are two or more. It opens,
// shows, moves and closes them (the last one gives way to one on the home
// page), keeps the closed ones for reopening, freezes the ones left behind,
// and gives and takes the tabs as the session file keeps them.
class TabSet : public QWidget
{
    Q_OBJECT
public:
    // `make` makes a tab's page and view, wired to the view's other parts.
    explicit TabSet(std::function<PageTab *()> make, QWidget *parent = nullptr);
    ~TabSet() override;

    QTabBar *strip() const { return m_strip; }
    int count() const { return int(m_tabs.size()); }
    PageTab *current() const { return m_current; }
    int currentIndex() const;
    PageTab *at(int index) const;
    const QList<PageTab *> &tabs() const { return m_tabs; }

    // A new tab at `index`, not shown yet and loading nothing.
    PageTab *add(int index);
    PageTab *append() { return add(count()); }
    void show(PageTab *tab);
    // `reopenable`: kept for reopenClosed().
    void close(PageTab *tab, bool reopenable = true);
    void reopenClosed();
    // The tab `steps` on (back when negative), round the ends.
    void next(int steps);
    // The tab at `index` from 0 if there is one; -1: the last.
    void showIndex(int index);
    // A tab opened from a page's link: beside the page, after the ones
    // opened from it before; in front unless `background`.
    void openFromPage(const QUrl &url, bool background);

    // The tabs as the session file keeps them.
    SavedSession session() const;
    // Opens the tabs of a session, the one that was shown in front, each
    // page once its tab is first shown; they take the place of the tabs
    // open now when `replace` is set.
    void restore(const SavedSession &session, bool replace);

    // How long a tab is behind the others before its page is frozen.
    void setFreezeDelay(std::chrono::milliseconds delay);

signals:
    // `tab` came in front; `another`: in place of one shown before.
    void shown(PageTab *tab, bool another);
    // The tab is about to close.
    void closing(PageTab *tab);
    // Something the session file keeps changed.
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void retitle(PageTab *tab);
    // The strip is there from two tabs on.
    void updateStrip();
    int besideCurrent();

    std::function<PageTab *()> m_make;
    QTabBar *m_strip;
    QStackedWidget *m_stack;
    TabFreezer *m_freezer;
    QList<PageTab *> m_tabs; // in the strip's order
    PageTab *m_current = nullptr;
    // The histories of the tabs closed last, the newest at the end.
    QList<QByteArray> m_closed;
    // Tabs opened from the one shown since it came in front.
    int m_opened = 0;
};
