#pragma once

#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "support/userinput.h"

// Script on a page in the real engine, for the web tests (header only: the
// test support library does not link the web engine).
namespace PageScript {

// The script's result; fails the test if the page has not answered in 30 s.
inline QVariant evaluate(QWebEngineView *view, const QString &script)
{
    QVariant result;
    bool done = false;
    view->page()->runJavaScript(script, [&](const QVariant &v) {
        result = v;
        done = true;
    });
    [&] { QTRY_VERIFY_WITH_TIMEOUT(done, 30000); }();
    return result;
}

// The centre of the element with this id, in the view's coordinates, once
// the page has it laid out: a page's title can be there before its body (a
// history step shows the title it kept at once).
inline QPoint elementCentre(QWebEngineView *view, const QString &id)
{
    const QString script = QStringLiteral("(function(){var e=document.getElementById('%1');if(!e)return [];"
                                          "var b=e.getBoundingClientRect();if(!b.width||!b.height)return [];"
                                          "return [b.left+b.width/2,b.top+b.height/2];})()")
                               .arg(id);
    QVariantList r;
    const bool there = QTest::qWaitFor([&] { return (r = evaluate(view, script).toList()).size() == 2; }, 30000);
    [&] { QVERIFY2(there, qPrintable(QStringLiteral("no element %1 laid out in the page").arg(id))); }();
    return QPoint(r.value(0).toInt(), r.value(1).toInt());
}

// A user's click at a point of the view, once the page takes input: a page
// that has just loaded may not get mouse events yet. Moves of the mouse over
// the page, which do nothing there, show when it does.
inline void clickWhenReady(QWebEngineView *view, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    evaluate(view, QStringLiteral("window.orvexaMoved = false; document.addEventListener('mousemove', "
                                  "function () { window.orvexaMoved = true; }); true"));
    int moves = 0;
    const bool ready = QTest::qWaitFor([&] {
        UserInput::moveTo(view, at + QPoint(moves++ % 2, 0)); // the same point twice is no move
        return evaluate(view, QStringLiteral("window.orvexaMoved")).toBool();
    }, 30000);
    [&] { QVERIFY2(ready, "the page took no mouse input"); }();
    UserInput::click(view, at, {}, button);
}

// A user's click on the element with this id, once the page takes input.
inline void clickElement(QWebEngineView *view, const QString &id, Qt::MouseButton button = Qt::LeftButton)
{
    clickWhenReady(view, elementCentre(view, id), button);
}

} // namespace PageScript
