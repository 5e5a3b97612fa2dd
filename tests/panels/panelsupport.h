#pragma once

#include "controls/line.h"
#include "support/testsupport.h"
#include "support/userinput.h"

#include <QTest>
#include <QWindow>

// Mouse events for the panels' tests go to the window at window coordinates,
// so that Qt's own dispatch decides which control gets them.
namespace PanelTest {

// The window past its splash, shown and on screen.
struct ShownWindow : TestWindow
{
    ShownWindow()
    {
        endSplash();
        window().show();
        exposed = QTest::qWaitForWindowExposed(&window());
        web->calls.clear();
    }
    bool exposed = false;
};

// A bare spot of the window's own background beside the open directory, and
// one of the panel's.
inline const QPoint WindowBackground(5, 80);
inline const QPoint PanelBackground(4, 150);

// Where a move or click "over" a control lands, in window coordinates.
// Controls on the window are hit low down, below the panels; the links near
// their left end, clear of the rows they share with their neighbours.
inline QPoint pointOn(const TestWindow &w, const QString &name)
{
    if (name == QLatin1String("browser"))
        return WindowBackground;
    QWidget *target = w.widget(name);
    QPoint local = target->rect().center();
    if (name == QLatin1String("websitelist"))
        local = PanelBackground;
    else if (target->parentWidget() == &w.window())
        local = QPoint(target->width() / 2, target->height() - 3);
    else if (name.startsWith(QLatin1String("site")))
        local = QPoint(4, target->height() / 2);
    return target->mapTo(&w.window(), local);
}

// What Qt finds at that point: the control itself, except that a line lets
// the pointer through to the panel and the window's background is no child.
inline QWidget *expectedHit(const TestWindow &w, const QString &name)
{
    if (name == QLatin1String("browser"))
        return nullptr;
    if (qobject_cast<Line *>(w.widget(name)))
        return w.widget(QStringLiteral("websitelist"));
    return w.widget(name);
}

inline void moveOver(const TestWindow &w, const QString &name)
{
    UserInput::moveAt(&w.window(), pointOn(w, name));
}

inline void clickOn(const TestWindow &w, const QString &name)
{
    UserInput::clickAt(&w.window(), pointOn(w, name));
}

// The table of a click on a control with some panels open: what the web
// view is asked to do, and which panels are open after.
inline void clickTable()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QStringList>("open");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("openAfter");
}

// A row of that table played on a new window; `uncovered`: the control
// itself is what lies at the point clicked.
inline void clickRow(bool uncovered)
{
    QFETCH(QString, control);
    QFETCH(QStringList, open);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, openAfter);
    ShownWindow w;
    QVERIFY(w.exposed);
    for (const QString &panel : open)
        w.widget(panel)->show();
    if (uncovered)
        QCOMPARE(w->childAt(pointOn(w, control)), w.widget(control));
    clickOn(w, control);
    QCOMPARE(w.web->calls, calls);
    QStringList shown;
    for (const char *panel : {"prayers", "websitelist", "addressbox"})
        if (w.widget(panel)->isVisible())
            shown << panel;
    QCOMPARE(shown, openAfter);
}

}
