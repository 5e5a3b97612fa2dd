#pragma once

// For tests of the web engine's side (linked with it): the shown window with
// the real engine, and the page's own menu chosen from as a user does.
#include "support/pagescript.h"
#include "support/testsupport.h"
#include "support/userinput.h"
#include "web/enginewebview.h"
#include "web/webviewhost.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

namespace EngineWindow {

// Shows the window, past its splash, and waits for the engine and for its
// first page to have `title`; null if either does not come.
inline EngineWebView *show(TestWindow &w, const QString &title)
{
    w.endSplash();
    if (!w.showOnScreen() || !QTest::qWaitForWindowActive(&w.window()))
        return nullptr;
    auto *host = qobject_cast<WebViewHost *>(w->web());
    if (!host || !QTest::qWaitFor([&] { return host->engine() != nullptr; }, 30000))
        return nullptr;
    auto *web = qobject_cast<EngineWebView *>(host->engine());
    if (!web || !QTest::qWaitFor([&] { return web->engineView() && web->engineView()->title() == title; }, 30000))
        return nullptr;
    return web;
}

// A right click at `at` in the page, then a click on the menu's entry with
// this text. False, with the entries there were in `entries`, when the menu
// or the entry does not come.
inline bool chooseFromMenu(QWebEngineView *view, QPoint at, const QString &entry, QStringList *entries = nullptr)
{
    PageScript::clickWhenReady(view, at, Qt::RightButton);
    QMenu *menu = nullptr;
    if (!QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }, 30000)
        || !QTest::qWaitForWindowExposed(menu))
        return false;
    QAction *chosen = nullptr;
    for (QAction *action : menu->actions()) {
        if (entries)
            *entries << action->text();
        if (action->text() == entry)
            chosen = action;
    }
    if (!chosen) {
        menu->close();
        return false;
    }
    UserInput::click(menu, menu->actionGeometry(chosen).center());
    return QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 30000);
}

}
