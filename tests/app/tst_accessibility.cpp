// What a screen reader finds in the window: the window is walked through
// QAccessible as an assistive technology walks it, in each display mode and
// with each panel open, after clicks delivered to the window.

#include "app/browserdesign.h"
#include "panels/addressbookdesign.h"
#include "panels/prayersdesign.h"
#include "panels/websitelistdesign.h"
#include "support/testsupport.h"
#include "support/userinput.h"

#include "support/dialogresponder.h"

#include "controls/addresses.h"
#include "controls/dialogs.h"
#include "controls/image.h"
#include "controls/label.h"
#include "controls/webview.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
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
    void linkKeysAreOfferedAndPress_data();
    void linkKeysAreOfferedAndPress();
    void keysActOnlyWhereAClickWould();
    void noTwoCommandsShareAKey();
    void panelsFromTheKeyboard_data();
    void panelsFromTheKeyboard();
    void websiteListFromTheKeyboard();
    void actionsReturnBeforeTheirBox();
    void treeReadsLikeTheScreen();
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
    QTest::newRow("navigator") << "bookcontrol" << "Address book entries" << int(QAccessible::ToolBar)
                               << "The address book is not open";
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
    QTRY_VERIFY(w.widget("websitelist")->isVisible());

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

namespace {

QKeySequence linkKey(QWidget *label)
{
    QAccessibleActionInterface *action = QAccessible::queryAccessibleInterface(label)->actionInterface();
    const QStringList keys = action->keyBindingsForAction(QAccessibleActionInterface::pressAction());
    return keys.size() == 1 ? QKeySequence::fromString(keys.first(), QKeySequence::PortableText) : QKeySequence();
}

void press(const TestWindow &w, const QKeySequence &key)
{
    QTest::keyClick(w.window().windowHandle(), key[0].key(), key[0].keyboardModifiers());
}

void shownAndActive(TestWindow &w)
{
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(&w.window()));
    w.endSplash();
}

QStringList childNames(QWidget *container)
{
    QStringList names;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(container);
    for (int i = 0; i < iface->childCount(); ++i)
        names << iface->child(i)->object()->objectName();
    return names;
}

} // namespace

void TestAccessibility::linkKeysAreOfferedAndPress_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("opens");
    QTest::newRow("word processor") << "launch2" << "textbox";
    QTest::newRow("address book") << "Label20" << "addressbox";
    QTest::newRow("prayers") << "prayerclick" << "prayers";
    QTest::newRow("website list") << "list" << "websitelist";
}

void TestAccessibility::linkKeysAreOfferedAndPress()
{
    QFETCH(QString, link);
    QFETCH(QString, opens);
    TestWindow w;
    shownAndActive(w);
    // The reader learns the key from the link's press action.
    const QKeySequence key = linkKey(w.widget(link));
    QVERIFY(!key.isEmpty());
    QVERIFY(key[0].keyboardModifiers() & Qt::AltModifier);
    press(w, key);
    QVERIFY(w.widget(opens)->isVisible());
    // Captions and tooltips stay the design's.
    QVERIFY(!w.get<QLabel>(link)->text().contains('&'));
}

void TestAccessibility::keysActOnlyWhereAClickWould()
{
    int messages = 0;
    ScopedDialogResponder answer([&](const Dialogs::Request &) { return ++messages, QString(); });
    TestWindow w;
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(&w.window()));
    // The splash covers the bottom strip: its links cannot be clicked yet.
    w.clock.advance(100);
    press(w, linkKey(w.widget("Label20")));
    QVERIFY(!w.widget("addressbox")->isVisible());
    w.endSplash();
    messages = 0;

    press(w, linkKey(w.widget("credits")));
    QCOMPARE(messages, 1);
    // One key goes there and back: the switch shown is the one it presses.
    const QKeySequence modes = linkKey(w.widget("launch2"));
    QCOMPARE(linkKey(w.widget("launch1")), modes);
    press(w, modes);
    QVERIFY(w.widget("textbox")->isVisible());
    // Hidden in word processor mode, the website list's link takes no key.
    press(w, linkKey(w.widget("list")));
    QVERIFY(!w.widget("websitelist")->isVisible());
    press(w, modes);
    QVERIFY(w.widget("Wweb")->isVisible());
    QVERIFY(!w.widget("textbox")->isVisible());
}

void TestAccessibility::noTwoCommandsShareAKey()
{
    // In each mode, every key acts for one command only: a key shared by two
    // commands that can act at once acts for neither.
    TestWindow w;
    shownAndActive(w);
    for (const char *mode : {"browser", "word processor"}) {
        if (qstrcmp(mode, "word processor") == 0)
            press(w, linkKey(w.widget("launch2")));
        QHash<QKeySequence, QString> owners;
        QStringList clashes;
        for (QAction *action : w->findChildren<QAction *>()) {
            if (!action->isEnabled())
                continue;
            bool live = false;
            for (QObject *on : action->associatedObjects())
                live = live || (on->isWidgetType() && static_cast<QWidget *>(on)->isVisible());
            if (!live)
                continue;
            for (const QKeySequence &key : action->shortcuts()) {
                const QString owner = action->parent()->objectName() + '/' + action->text();
                if (owners.contains(key))
                    clashes << key.toString() + ": " + owners[key] + " and " + owner;
                owners.insert(key, owner);
            }
        }
        QVERIFY2(clashes.isEmpty(), qPrintable(QString(mode) + ": " + clashes.join("; ")));
    }
}

void TestAccessibility::panelsFromTheKeyboard_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("first");
    QTest::newRow("address book") << "Label20" << "addressbox" << "Command12";
    QTest::newRow("prayers") << "prayerclick" << "prayers" << "Close1";
    QTest::newRow("website list") << "list" << "websitelist" << "cancel";
}

void TestAccessibility::panelsFromTheKeyboard()
{
    QFETCH(QString, opener);
    QFETCH(QString, panel);
    QFETCH(QString, first);
    TestWindow w;
    shownAndActive(w);
    QWidget *before = w.widget("cboURL");
    before->setFocus();
    // A page loading makes Esc the Stop key of the window.
    emit w.web->loadingChanged(true);

    press(w, linkKey(w.widget(opener)));
    QVERIFY(w.widget(panel)->isVisible());
    QCOMPARE(QApplication::focusWidget(), w.widget(first));
    UserInput::key(&w.window(), Qt::Key_Escape);
    QVERIFY(!w.widget(panel)->isVisible());
    QVERIFY(!w.web->calls.contains("Stop"));
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), before->objectName());
    // Away from the panel, Esc is Stop's again.
    UserInput::key(&w.window(), Qt::Key_Escape);
    QVERIFY(w.web->calls.contains("Stop"));
}

void TestAccessibility::websiteListFromTheKeyboard()
{
    TestWindow w;
    shownAndActive(w);
    press(w, linkKey(w.widget("list")));
    const auto lit = [&] {
        QStringList names;
        for (int n = 3; n <= 25; ++n)
            if (w.widget(QString("site%1").arg(n))->palette().color(QPalette::WindowText) == QColor(0xFFFF00))
                names << QString("site%1").arg(n);
        return names;
    };
    const auto focused = [&](const char *name) {
        return QAccessible::queryAccessibleInterface(w.widget(name))->state().focused;
    };
    // Down starts at the top of the first column; the links stay out of the tab order.
    UserInput::key(&w.window(), Qt::Key_Down);
    QCOMPARE(lit(), QStringList{"site4"});
    QVERIFY(focused("site4"));
    UserInput::key(&w.window(), Qt::Key_Up);
    QCOMPARE(lit(), QStringList{"site4"});
    UserInput::key(&w.window(), Qt::Key_Down);
    UserInput::key(&w.window(), Qt::Key_Down);
    QVERIFY(!focused("site4"));
    QVERIFY(focused("site3")); // below "Prayer 4 U2" in the first column
    QCOMPARE(QApplication::focusWidget(), w.widget("cancel"));
    UserInput::key(&w.window(), Qt::Key_Return);
    QCOMPARE(w.web->calls.last(), "Navigate:" + Addresses::site(3));
    QVERIFY(!w.widget("websitelist")->isVisible());

    // Opened again, no link is lit by the keys: Return is the focused Close's.
    press(w, linkKey(w.widget("list")));
    QVERIFY(!focused("site3"));
    UserInput::key(&w.window(), Qt::Key_Up);
    QVERIFY(focused("site25")); // the foot of the last column
    press(w, QKeySequence(Qt::Key_Escape));
    press(w, linkKey(w.widget("list")));
    UserInput::key(&w.window(), Qt::Key_Return);
    QVERIFY(!w.widget("websitelist")->isVisible());
    QCOMPARE(w.web->calls.last(), "Navigate:" + Addresses::site(3));
}

void TestAccessibility::actionsReturnBeforeTheirBox()
{
    // A reader's call that opened a modal box inside it would wait for the
    // box; the click comes right after the call has returned.
    TestWindow w;
    shownAndActive(w);
    int messages = 0;
    ScopedDialogResponder answer([&](const Dialogs::Request &) { return ++messages, QString(); });
    for (const char *control : {"credits", "cmdopen"}) {
        messages = 0;
        QAccessibleActionInterface *action = QAccessible::queryAccessibleInterface(w.widget(control))->actionInterface();
        action->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(messages, 0);
        QTRY_COMPARE(messages, 1);
    }
}

void TestAccessibility::treeReadsLikeTheScreen()
{
    TestWindow w;
    shownAndActive(w);
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&w.window());
    QCOMPARE(window->role(), QAccessible::Window);
    QVERIFY(window->state().active);
    // The application offers the windows on screen and nothing else.
    QAccessibleInterface *app = QAccessible::queryAccessibleInterface(qApp);
    QCOMPARE(app->childCount(), 1);
    QCOMPARE(app->child(0)->object(), &w.window());
    QCOMPARE(app->indexOfChild(window), 0);

    // Rows top to bottom, each left to right.
    QStringList book = childNames(w.widget("addressbox"));
    QCOMPARE(book.mid(0, 12), (QStringList{"Label14", "Label13", "Label7", "name", "Label8", "address1", "Label9",
                                           "telephone", "Label10", "email", "Label11", "website"}));
    QVERIFY(book.indexOf("website") < book.indexOf("bookcontrol"));
    // The directory by columns: each heading before its links.
    const QStringList list = childNames(w.widget("websitelist"));
    QCOMPARE(list.mid(0, 3), (QStringList{"logo1", "prayer", "site4"}));
    QVERIFY(list.indexOf("site20") < list.indexOf("Familysite"));
    QVERIFY(list.indexOf("Familysite") < list.indexOf("site6"));
    QVERIFY(list.indexOf("site8") < list.indexOf("biblesites"));
    QVERIFY(list.indexOf("biblesites") < list.indexOf("site9"));
    const QStringList main = childNames(&w.window());
    QVERIFY(main.indexOf("cmdback") < main.indexOf("cmdforward"));
    QVERIFY(main.indexOf("cmdexit") < main.indexOf("cboURL"));
    QVERIFY(main.indexOf("cboURL") < main.indexOf("Wweb"));
    QVERIFY(main.indexOf("Wweb") < main.indexOf("christian"));
    for (int i = 0; i < window->childCount(); ++i)
        QCOMPARE(window->indexOfChild(window->child(i)), i);

    // The two Stop buttons and the two Go buttons are told apart.
    const auto description = [&](const char *name) {
        return QAccessible::queryAccessibleInterface(w.widget(name))->text(QAccessible::Description);
    };
    for (auto [a, b] : {std::pair{"cmdstop", "comstop"}, std::pair{"cmdopen", "go"}}) {
        QVERIFY(!description(a).isEmpty());
        QVERIFY(!description(b).isEmpty());
        QVERIFY(description(a) != description(b));
    }
    QCOMPARE(w.get<QWidget>("cmdstop")->toolTip(), "Stop");
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
