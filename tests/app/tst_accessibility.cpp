// What a screen reader finds in the window: the window is walked through
// QAccessible as an assistive technology walks it, in each display mode and
// with each panel open, after clicks delivered to the window.

#include "app/browserdesign.h"
#include "panels/addressbookdesign.h"
#include "panels/prayersdesign.h"
#include "panels/websitelistdesign.h"
#include "support/testsupport.h"
#include "support/userinput.h"

#include "controls/dialogs.h"
#include "controls/image.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

namespace {

// Every design row by control name.
QHash<QString, ControlDesign> designRows()
{
    QHash<QString, ControlDesign> rows;
    for (const auto *table : {&browserDesign(), &splashDesign(), &WebsiteList::design(), &Prayers::design(),
                              &addressBookDesign()})
        for (const ControlDesign &d : *table)
            rows.insert(QString::fromLatin1(d.name), d);
    return rows;
}

// The role a screen reader expects of a kind of control. A label with the
// up-arrow pointer is one the user clicks: a link.
QAccessible::Role expectedRole(const ControlDesign &d)
{
    switch (d.kind) {
    case ControlKind::Panel: return QAccessible::Grouping;
    case ControlKind::Label: return d.upArrow ? QAccessible::Link : QAccessible::StaticText;
    case ControlKind::LinkLabel: return QAccessible::Link;
    case ControlKind::Image: return QAccessible::Graphic;
    case ControlKind::Line: return QAccessible::Separator;
    case ControlKind::PictureButton: return QAccessible::Button;
    case ControlKind::OptionButton: return QAccessible::RadioButton;
    case ControlKind::TextBox:
    case ControlKind::RichTextBox: return QAccessible::EditableText;
    case ControlKind::ComboBox: return QAccessible::ComboBox;
    case ControlKind::WebView: return QAccessible::Client;
    case ControlKind::Navigator: return QAccessible::ToolBar;
    case ControlKind::Timer: break;
    }
    return QAccessible::NoRole;
}

QString describe(QAccessibleInterface *iface)
{
    const QObject *o = iface->object();
    return QStringLiteral("%1 (%2)").arg(o ? o->objectName() : QString(), o ? o->metaObject()->className() : "");
}

// Walks the shown part of the tree. Every design control must have a name
// (lines excepted: separators are not read) and the role of its kind; any
// other shown widget a user can focus or click (the parts inside a control)
// must have a name too. The web page's own content belongs to the engine.
void walk(QAccessibleInterface *iface, const QHash<QString, ControlDesign> &rows, QStringList &faults,
          QSet<QString> &seen)
{
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *child = iface->child(i);
        auto *widget = child ? qobject_cast<QWidget *>(child->object()) : nullptr;
        // A picture's surface shows while its picture is shown.
        const auto *surface = qobject_cast<ImageSurface *>(widget);
        if (!widget || !widget->isVisible() || (surface && surface->image()->isHidden()))
            continue;
        if (child->state().invisible)
            faults << describe(child) + ": reported invisible while shown";
        const QString name = child->text(QAccessible::Name);
        const auto row = rows.constFind(widget->objectName());
        if (row != rows.constEnd() && widget->parentWidget() == iface->object()) {
            seen.insert(widget->objectName());
            if (child->role() != expectedRole(*row))
                faults << describe(child) + QStringLiteral(": role %1, expected %2").arg(child->role()).arg(expectedRole(*row));
            if (name.isEmpty() && child->role() != QAccessible::Separator)
                faults << describe(child) + ": no name";
        } else if (widget->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton *>(widget)) {
            if (name.isEmpty())
                faults << describe(child) + ": focusable or clickable, no name";
        }
        if (row != rows.constEnd() && row->kind == ControlKind::WebView)
            continue;
        walk(child, rows, faults, seen);
    }
}

// Clicks a control where it is not covered, on the window as the window
// system delivers a click.
bool clickOn(QWidget *window, QWidget *target)
{
    for (int y = 1; y < target->height(); y += 2)
        for (int x = 1; x < target->width(); x += 2) {
            const QPoint at = target->mapTo(window, QPoint(x, y));
            if (window->childAt(at) == target) {
                UserInput::clickAt(window, at);
                return true;
            }
        }
    return false;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpTestApplication(); }
    void everyShownControlIsNamed_data();
    void everyShownControlIsNamed();
    void whatAScreenReaderHears_data();
    void whatAScreenReaderHears();
    void clockReadsTheTimeOnceItRuns();
    void linkIsPressedThroughItsAction();
};

void TestAccessibility::everyShownControlIsNamed_data()
{
    // The links clicked after the splash, in order; empty for browser mode.
    QTest::addColumn<QStringList>("clicks");
    QTest::newRow("browser mode") << QStringList{};
    QTest::newRow("word processor mode") << QStringList{"launch2"};
    QTest::newRow("website directory open") << QStringList{"list"};
    QTest::newRow("prayers open") << QStringList{"prayerclick"};
    QTest::newRow("address book open") << QStringList{"Label20"};
    QTest::newRow("word processor, website directory open") << QStringList{"list", "launch2"};
    QTest::newRow("word processor, prayers open") << QStringList{"prayerclick", "launch2"};
    QTest::newRow("word processor, address book open") << QStringList{"Label20", "launch2"};
}

void TestAccessibility::everyShownControlIsNamed()
{
    QFETCH(QStringList, clicks);
    TestWindow w;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window()));
    w.endSplash();
    for (const QString &name : clicks)
        QVERIFY2(clickOn(&w.window(), w.widget(name)), qPrintable(name + " cannot be clicked"));
    for (const QString &name : clicks)
        if (name != "launch2") // the panel the click opened stays open
            QVERIFY(w.widget(name == "list" ? "websitelist" : name == "prayerclick" ? "prayers" : "addressbox")->isVisible());

    const QHash<QString, ControlDesign> rows = designRows();
    QStringList faults;
    QSet<QString> seen;
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&w.window());
    QVERIFY(window);
    QCOMPARE(window->text(QAccessible::Name), BrowserText::Caption);
    walk(window, rows, faults, seen);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));

    // Nothing shown is missing from the tree.
    QStringList unseen;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        if (QWidget *widget = w.widget(it.key()); widget && widget->isVisible() && !seen.contains(it.key()))
            unseen << it.key();
    QVERIFY2(unseen.isEmpty(), qPrintable(unseen.join(' ')));
    QVERIFY(seen.size() >= 10);
}

void TestAccessibility::whatAScreenReaderHears_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("description");
    QTest::newRow("toolbar button") << "cmdback" << "Back" << int(QAccessible::Button) << "Go Back To Previous Webpage";
    QTest::newRow("print picture") << "Command4" << "Print" << int(QAccessible::Button) << "Print";
    QTest::newRow("style letter") << "Command1" << "Bold" << int(QAccessible::Button) << "Bold";
    QTest::newRow("size button") << "Option8" << "Font size 72" << int(QAccessible::RadioButton) << "";
    QTest::newRow("address box") << "cboURL" << "Address" << int(QAccessible::ComboBox) << "";
    QTest::newRow("web view") << "Wweb" << "Web page" << int(QAccessible::Client) << "";
    QTest::newRow("editor") << "textbox" << "Document" << int(QAccessible::EditableText) << "";
    QTest::newRow("logo") << "ovx0" << "Orvexa logo" << int(QAccessible::Graphic) << "";
    QTest::newRow("splash emblem") << "Image2" << "Cross emblem" << int(QAccessible::Graphic) << "";
    QTest::newRow("link label") << "site3" << "Prayer in Progress" << int(QAccessible::Link) << "";
    QTest::newRow("link with tooltip") << "add" << "add your website" << int(QAccessible::Link)
                                       << "Add your christian website to my next browser";
    QTest::newRow("clickable label") << "credits" << "Credits" << int(QAccessible::Link) << "";
    QTest::newRow("label") << "christian" << "Christian Websites:" << int(QAccessible::StaticText) << "";
    QTest::newRow("empty clock") << "label1" << "Clock" << int(QAccessible::StaticText) << "";
    QTest::newRow("panel") << "websitelist" << "Christian Website List" << int(QAccessible::Grouping) << "";
    QTest::newRow("address field") << "telephone" << "Telephone #" << int(QAccessible::EditableText) << "";
    QTest::newRow("navigator") << "bookcontrol" << "Address book entries" << int(QAccessible::ToolBar) << "";
    QTest::newRow("line") << "Line1" << "" << int(QAccessible::Separator) << "";
}

void TestAccessibility::whatAScreenReaderHears()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(int, role);
    QFETCH(QString, description);
    TestWindow w;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w.widget(control));
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Description), description);
}

void TestAccessibility::clockReadsTheTimeOnceItRuns()
{
    TestWindow w;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window()));
    w.endSplash();
    QVERIFY(clickOn(&w.window(), w.widget("cmdtime")));
    w.clock.advance(1000);
    auto *clock = w.get<QLabel>("label1");
    QVERIFY(!clock->text().isEmpty());
    QCOMPARE(QAccessible::queryAccessibleInterface(clock)->text(QAccessible::Name), clock->text());

    // The arrows of the address book's navigator are pictures: named by what they show.
    QStringList arrows;
    for (const char *arrow : {"first", "previous", "next", "last"})
        arrows << QAccessible::queryAccessibleInterface(w.widget("bookcontrol")->findChild<QWidget *>(arrow))
                      ->text(QAccessible::Name);
    QCOMPARE(arrows, (QStringList{"First entry", "Previous entry", "Next entry", "Last entry"}));
}

void TestAccessibility::linkIsPressedThroughItsAction()
{
    TestWindow w;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window()));
    w.endSplash();
    QAccessibleActionInterface *list = QAccessible::queryAccessibleInterface(w.widget("list"))->actionInterface();
    QVERIFY(list);
    QVERIFY(list->actionNames().contains(QAccessibleActionInterface::pressAction()));
    list->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(w.widget("websitelist")->isVisible());

    // A hidden link cannot be pressed, as it cannot be clicked.
    QAccessibleActionInterface *launch1 = QAccessible::queryAccessibleInterface(w.widget("launch1"))->actionInterface();
    QVERIFY(!launch1->actionNames().contains(QAccessibleActionInterface::pressAction()));
    launch1->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(!w.widget("textbox")->isVisible());
    // A plain label has nothing to press.
    QVERIFY(!QAccessible::queryAccessibleInterface(w.widget("christian"))
                 ->actionInterface()
                 ->actionNames()
                 .contains(QAccessibleActionInterface::pressAction()));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
