#pragma once

#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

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

// The centre of the element with this id, in the view's coordinates.
inline QPoint elementCentre(QWebEngineView *view, const QString &id)
{
    const QVariantList r = evaluate(view, QStringLiteral("(function(){var b=document.getElementById('%1')"
                                                         ".getBoundingClientRect();return [b.left+b.width/2,"
                                                         "b.top+b.height/2];})()").arg(id))
                               .toList();
    return QPoint(r.value(0).toInt(), r.value(1).toInt());
}

} // namespace PageScript
