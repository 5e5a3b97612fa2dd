/*
 * Drives a real, shown window to check a directory of links: where the links lie, how hovering
 * recolours them, and what a click opens and closes. Colours and open panels are state of the
 * window, so the tests here build a fresh one for each run, and a row of moves has to be read in
 * order, since earlier moves leave colours behind. The directory has to be opened by a click on
 * "list" before a link can be reached. Navigations are collected in a call log on the window,
 * which the tests compare with the expected addresses.
 */
#include "controls/label.h"
#include "controls/line.h"
#include "controls/panel.h"
#include "controls/picturebutton.h"
#include "panels/websitelistdesign.h"
#include "controls/addresses.h"

#include "panelsupport.h"

#include <QTest>
#include <QUrl>

using namespace PanelTest;

namespace {

// Searches the design table by link name. A name missing from the table gives an invalid QColor,
// which equals no valid colour, so the comparison in hoverRule fails rather than passing by
// chance.
QColor designedColour(int link)
{
    for (const ControlDesign &d : WebsiteList::design())
        if (QString::fromLatin1(d.name) == WebsiteList::linkName(link))
            return d.fore->toQColor();
    return {};
}

// Both ends are included: links(22, 25) gives 22, 23, 24, 25. If from is greater than to, the list
// is empty.
QList<int> links(int from, int to)
{
    QList<int> list;
    for (int i = from; i <= to; ++i)
        list << i;
    return list;
}

} // namespace

class TestWebsiteList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpTestApplication(); }

    void designFacts();
    // Qt Test runs a slot ending in _data first and then calls the slot of the same name once for
    // each row it added, so the two names have to stay in step.
    void hoverRule_data();
    void hoverRule();
    void clickHandlers_data();
    void clickHandlers();
    void everyLinkOpensItsOwnSite();
    void directoryOverTheEditor();
};

void TestWebsiteList::designFacts()
{
    ShownWindow w;
    // A failed QVERIFY returns from the function at once, so nothing below runs against a window
    // that is not on screen.
    QVERIFY(w.exposed);
    clickOn(w, "list");
    auto *panel = w.get<Panel>("websitelist");
    QCOMPARE(panel->frameShape(), QFrame::Box);

    // Columns by Left: 6, 10 and 7 links.
    int columns[3] = {};
    for (int n = WebsiteList::FirstLink; n <= WebsiteList::LastLink; ++n) {
        auto *link = w.get<LinkLabel>(WebsiteList::linkName(n));
        QVERIFY2(link && link->parentWidget() == panel, qPrintable(WebsiteList::linkName(n)));
        QCOMPARE(link->cursor().shape(), Qt::UpArrowCursor);
        QVERIFY(link->font().bold() && link->font().underline());
        // The left edge alone picks the column: below 184 is the first, 184 to 423 the second, 424
        // and up the third.
        ++columns[link->x() < 184 ? 0 : link->x() < 424 ? 1 : 2];
    }
    QCOMPARE(columns[0], 6);
    QCOMPARE(columns[1], 10);
    QCOMPARE(columns[2], 7);

    // site25 reaches 240 twips past the panel's right edge and is drawn only
    // up to it; the lines are cut off at the bottom edge.
    QWidget *site25 = w.widget("site25");
    // QRect::right() is left + width - 1, hence the + 1 to get the true edge. At 15 twips a pixel,
    // 240 twips are the 16 pixels expected here.
    QCOMPARE(site25->geometry().right() + 1 - panel->width(), 16);
    // The visible region is in the link's own coordinates, so the panel's width is reduced by the
    // link's x before comparing.
    QCOMPARE(site25->visibleRegion().boundingRect().right() + 1, panel->width() - site25->x());
    for (const char *name : {"Line1", "Line2"}) {
        auto *line = w.get<Line>(name);
        // With this attribute the lines let the pointer through to the panel below; the hover row
        // for Line1 depends on it.
        QVERIFY(line->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(line->geometry().bottom() > panel->height());
    }

    // Neighbours that share a pixel row: the one above in the column lies on
    // top, so the pointer passes from one to the next without touching the
    // panel's background.
    const QList<QPair<int, int>> overlaps = {{6, 7},   {7, 8},   {8, 10},  {10, 11}, {11, 12},
                                              {12, 13}, {13, 14}, {14, 15}, {15, 21}, {3, 18}};
    // The pairs follow position, not numbering: 8 is followed by 10, 15 by 21 and 3 by 18. The
    // first of each pair is the upper one.
    for (const auto &[upper, lower] : overlaps) {
        const QRect a = w.widget(WebsiteList::linkName(upper))->geometry();
        const QRect b = w.widget(WebsiteList::linkName(lower))->geometry();
        const QRect shared = a.intersected(b);
        QCOMPARE(shared.height(), 1);
        // The shared area is one pixel high, so its centre lies on the common row, and childAt
        // returns whichever of the two links is on top there.
        QCOMPARE(panel->childAt(shared.center()), w.widget(WebsiteList::linkName(upper)));
    }
}

void TestWebsiteList::hoverRule_data()
{
    QTest::addColumn<QStringList>("moves"); // "!name" clicks instead of moving
    QTest::addColumn<QList<int>>("yellow");
    // Links in neither list are expected white, so the two lists of a row have to account for each
    // link that is not.
    QTest::addColumn<QList<int>>("designed"); // never repainted; the rest are white

    const QList<int> none;
    // A move onto one of 3..17 turns the rest of 3..17 white and leaves 18..25 in their designed
    // colours.
    QTest::newRow("first move over a link of 3..17") << QStringList{"site10"} << QList<int>{10} << links(18, 25);
    // A move onto 21 whitens 3..20. The later move onto 15 only repaints 3..17, so 21 keeps its
    // yellow.
    QTest::newRow("21 then 15: both yellow") << QStringList{"site21", "site15"} << QList<int>{15, 21} << links(22, 25);
    // The reverse order differs: 21 repaints the lower numbers, 15 among them, so only one link
    // stays yellow.
    QTest::newRow("15 then 21: only 21") << QStringList{"site15", "site21"} << QList<int>{21} << links(22, 25);
    QTest::newRow("18 then 3: both yellow") << QStringList{"site18", "site3"} << QList<int>{3, 18} << links(19, 25);
    QTest::newRow("3 then 18: only 18") << QStringList{"site3", "site18"} << QList<int>{18} << links(19, 25);
    QTest::newRow("25 then a link of 3..17") << QStringList{"site25", "site9"} << QList<int>{9, 25} << none;
    QTest::newRow("25 then 20") << QStringList{"site25", "site20"} << QList<int>{20, 25} << none;
    QTest::newRow("down column 2 without a gap")
        << QStringList{"site13", "site14", "site15", "site21"} << QList<int>{21} << links(22, 25);
    QTest::newRow("a heading changes nothing")
        << QStringList{"site21", "prayer", "Familysite", "biblesites", "logo1"} << QList<int>{21} << links(22, 25);
    QTest::newRow("Close changes nothing") << QStringList{"site5", "cancel"} << QList<int>{5} << links(18, 25);
    // A reset paints white and does not bring back the designed colours, which is why both lists
    // are empty.
    QTest::newRow("the panel's background resets")
        << QStringList{"site25", "site15", "websitelist"} << none << none;
    // Only 3..17 had been touched before, yet 18..25 are expected white too: the reset covers the
    // whole range.
    QTest::newRow("a line counts as the panel") << QStringList{"site15", "Line1"} << none << none;
    QTest::newRow("the window's background resets") << QStringList{"site21", "site4", "browser"} << none << none;
    // The reset reaches the links even while their panel is hidden.
    QTest::newRow("the window's background, panel closed")
        << QStringList{"site15", "!cancel", "browser"} << none << none;
    QTest::newRow("a label without handler changes nothing")
        << QStringList{"site15", "christian", "add"} << QList<int>{15} << links(18, 25);
    QTest::newRow("another control changes nothing") << QStringList{"site15", "Wweb"} << QList<int>{15} << links(18, 25);
    // Clicking the link closes the directory, so it is opened again; neither step repaints, and 16
    // is still yellow.
    QTest::newRow("a clicked link is still yellow when reopened")
        << QStringList{"site16", "!site16", "!list"} << QList<int>{16} << links(18, 25);
}

void TestWebsiteList::hoverRule()
{
    QFETCH(QStringList, moves);
    QFETCH(QList<int>, yellow);
    QFETCH(QList<int>, designed);
    ShownWindow w;
    QVERIFY(w.exposed);
    clickOn(w, "list");
    QVERIFY(w.widget("websitelist")->isVisible());

    for (const QString &step : moves) {
        const QString name = step.startsWith('!') ? step.mid(1) : step;
        // Checks what lies under the point before acting. Without this, a covered control would
        // send the event elsewhere and a "changes nothing" row could pass for the wrong reason.
        QCOMPARE(w->childAt(pointOn(w, name)), expectedHit(w, name));
        if (step.startsWith('!'))
            clickOn(w, name);
        else
            moveOver(w, name);
    }

    for (int n = WebsiteList::FirstLink; n <= WebsiteList::LastLink; ++n) {
        auto *link = w.get<Label>(WebsiteList::linkName(n));
        // Yellow is looked up first, then designed, and white is what remains.
        const QColor expected = yellow.contains(n) ? QColor(Qt::yellow)
            : designed.contains(n)                 ? designedColour(n)
                                                   : QColor(Qt::white);
        QVERIFY2(foreColour(link) == expected,
                 qPrintable(QStringLiteral("site%1 is %2").arg(n).arg(foreColour(link).name())));
        QCOMPARE(backColour(link), QColor(Qt::blue));
    }
}

void TestWebsiteList::clickHandlers_data()
{
    // Declares the columns, which has to happen before the first row. A row gives the control
    // clicked, the panels open before, the calls expected and the panels open afterwards.
    clickTable();
    const QStringList all{"prayers", "websitelist", "addressbox"};
    QTest::newRow("list opens the directory") << "list" << QStringList{} << QStringList{}
                                              << QStringList{"websitelist"};
    QTest::newRow("list keeps it open") << "list" << QStringList{"websitelist"} << QStringList{}
                                        << QStringList{"websitelist"};
    // Close takes away the directory alone; the address box that was open beside it stays.
    QTest::newRow("Close") << "cancel" << QStringList{"websitelist", "addressbox"} << QStringList{}
                           << QStringList{"addressbox"};
    QTest::newRow("a link") << "site7" << QStringList{"websitelist"}
                            << QStringList{"Navigate:" + Addresses::site(7)} << QStringList{};
    // Following a link closes the other panels as well, not just the directory.
    QTest::newRow("site1, every panel open") << "site1" << all << QStringList{"Navigate:" + Addresses::MoreTraffic}
                                             << QStringList{};
    QTest::newRow("add, two panels open") << "add" << QStringList{"websitelist", "addressbox"}
                                          << QStringList{"Navigate:" + Addresses::AddSite} << QStringList{};
    QTest::newRow("getwebsite, none open") << "getwebsite" << QStringList{}
                                           << QStringList{"Navigate:" + Addresses::WebDesign} << QStringList{};
    QTest::newRow("getwebsite, prayers open") << "getwebsite" << QStringList{"prayers"}
                                              << QStringList{"Navigate:" + Addresses::WebDesign} << QStringList{};
}

void TestWebsiteList::clickHandlers()
{
    clickRow(true);
}

void TestWebsiteList::everyLinkOpensItsOwnSite()
{
    ShownWindow w;
    QVERIFY(w.exposed);
    QStringList expected;
    for (int n = WebsiteList::FirstLink; n <= WebsiteList::LastLink; ++n) {
        // The click on a link hides the directory, so it has to be opened again for the next one.
        clickOn(w, "list");
        clickOn(w, WebsiteList::linkName(n));
        QVERIFY2(w.widget("websitelist")->isHidden(), qPrintable(WebsiteList::linkName(n)));
        expected << "Navigate:" + Addresses::site(n);
    }
    // The log is compared once at the end, so order and number of navigations count too: a link
    // that navigated twice would fail here.
    QCOMPARE(w.web->calls, expected);

    // Every fixed address: absolute, distinct, under a reserved example domain.
    QStringList all{Addresses::Home, Addresses::MoreTraffic, Addresses::AddSite, Addresses::WebDesign};
    for (int n = WebsiteList::FirstLink; n <= WebsiteList::LastLink; ++n)
        all << Addresses::site(n);
    // A set drops duplicates, so 27 means that the 4 named addresses and the 23 links, 3 to 25,
    // all differ.
    QCOMPARE(QSet<QString>(all.cbegin(), all.cend()).size(), 27);
    for (const QString &address : all) {
        const QUrl url(address, QUrl::StrictMode);
        QVERIFY2(url.isValid() && url.scheme() == "http" && url.host().endsWith(".example"), qPrintable(address));
    }
    QVERIFY(Addresses::MoreTraffic.startsWith(Addresses::Home) && Addresses::MoreTraffic.endsWith("/moretraffic.html"));
    QVERIFY(Addresses::AddSite.startsWith(Addresses::Home) && Addresses::AddSite.endsWith("/addsite.html"));
}

void TestWebsiteList::directoryOverTheEditor()
{
    // Word processor mode with the directory still open over the editor.
    ShownWindow w;
    QVERIFY(w.exposed);
    clickOn(w, "list");
    clickOn(w, "launch2");
    // The button that opened the directory is gone in this mode, but the directory itself stays
    // open.
    QVERIFY(w.widget("list")->isHidden() && !w.widget("textbox")->isHidden());

    moveOver(w, "site21");
    QCOMPARE(foreColour(w.get<Label>("site21")), QColor(Qt::yellow));
    // The links still have to be on top of the editor, or clicks meant for them would land in the
    // text.
    QCOMPARE(w->childAt(pointOn(w, "site9")), w.widget("site9"));
    moveOver(w, "browser");
    QCOMPARE(foreColour(w.get<Label>("site21")), QColor(Qt::white));

    clickOn(w, "site9");
    QCOMPARE(w.web->calls, QStringList{"Navigate:" + Addresses::site(9)});
    QVERIFY(w.widget("websitelist")->isHidden());
    QVERIFY(w.widget("Wweb")->isHidden());
}

// The tests need widgets, hence the main function with a GUI application. The moc include below is
// needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestWebsiteList)
#include "tst_websitelist.moc"
