// Where the user went, as a user meets it in the shown window with the real
// engine: words typed into the address box are searched for, addresses
// opened; history (Ctrl+H) and bookmarks (Ctrl+D, Ctrl+Shift+O) across a
// new start; suggestions beneath the address box; another browser's
// bookmark file; the list of downloads (Ctrl+J); clearing what was kept
// (Ctrl+Shift+Delete). Search engines are mapped to 127.0.0.1, where
// nothing answers on their port: the address the page was sent to is what
// is checked.
#include "app/browserwindow.h"
#include "base/datafolder.h"
#include "controls/combobox.h"
#include "controls/dialogs.h"
#include "family/familysettings.h"
#include "panels/bookmarkspanel.h"
#include "panels/historypanel.h"
#include "places/places.h"
#include "support/dialogresponder.h"
#include "support/enginewindow.h"
#include "support/pageserver.h"
#include "web/addresssuggestions.h"
#include "web/cleardialog.h"
#include "web/downloadslist.h"
#include "web/navigation.h"
#include "web/noticebar.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QUrlQuery>
#include <QWebEngineView>

#include <sys/stat.h>

namespace {

// The texts of a tree's rows that can be chosen, depth first.
QStringList rows(const QTreeWidget *tree, int column = 0)
{
    QStringList texts;
    // The iterator takes only a non-const tree, hence the cast; nothing is changed. It walks
    // parents before children, and rows without the selectable flag are passed over: in the
    // history panel the day heading "Today" is left out, so index 0 is the newest page.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it)
        if ((*it)->flags() & Qt::ItemIsSelectable)
            texts << (*it)->text(column);
    return texts;
}

// Answers the modal dialog of type T with keys to its window, once it is
// up and active (looked for now and then, never waiting in a loop of
// its own: the key that opens it may not have come yet).
template<typename T>
void answerModal(const QList<QKeyCombination> &keys)
{
    // The timer has no parent and frees itself once it has found its dialog. Call this before the
    // key that opens the dialog: a modal dialog holds that key's call until it closes, so code
    // after the key would come too late.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, keys] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isActiveWindow())
            return;
        // Stopped before the keys go out, so that a later timeout cannot find the same dialog and
        // send them twice.
        poll->stop();
        poll->deleteLater();
        // Sent to the native window and not to a widget, so the dialog's own focus decides who
        // gets each key, as with a real keyboard.
        for (QKeyCombination key : keys)
            QTest::keyClick(dialog->windowHandle(), key.key(), key.keyboardModifiers());
    });
    poll->start(50);
}

// A box has gone: the window is active again, as a window manager makes it
// (the offscreen platform leaves that to the program).
void backInWindow(TestWindow &w)
{
    w.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window()));
}

} // namespace

class TestPlacesInWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void searchedOrOpened_data();
    void searchedOrOpened();
    void searchEngineChosenInTheAddressBoxMenu();
    void historyAfterANewStart();
    void suggestionChosenWithDownAndReturn();
    void bookmarkAcrossANewStart();
    void importAnotherBrowsersFile();
    void importReadsOffTheWindowsThread();
    void downloadsList();
    void clearing();
    void clearingHistoryAsksTheParent();
    void damagedFileIsSaidOnce();

private:
    // The window over the data folder, shown with its engine on the page
    // with this title.
    std::unique_ptr<TestWindow> start(const QString &firstTitle = QStringLiteral("Start"));
    // What the user sends from the address box, typed into it.
    void send(TestWindow &w, const QString &text);
    QWebEngineView *waitFor(EngineWebView *web, const QString &title);

    PageServer m_server;
    std::unique_ptr<TestDataFolder> m_data;
    // Set by start() and replaced by each further start(), so a pointer kept from before a new
    // start must not be used after it.
    EngineWebView *m_web = nullptr;
    // The Cookie header of the latest request for /echo, without its name; empty when that request
    // had none.
    QByteArray m_cookieSeen;
};

void TestPlacesInWindow::initTestCase()
{
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")
                + " --host-resolver-rules=\"MAP duckduckgo.com 127.0.0.1, MAP www.google.com 127.0.0.1, "
                  "MAP www.bing.com 127.0.0.1\"");
    setUpTestApplication();
    QVERIFY(m_server.start());
    m_server.setPage("/start", PageServer::page("Start"));
    m_server.setPage("/grace", PageServer::page("Amazing grace", "<p>How sweet the sound.</p>"));
    m_server.setPage("/amazing%20grace", PageServer::page("Amazing grace"));
    m_server.setPage("/psalm", PageServer::page("Psalm twenty-three", "<p>The Lord is my shepherd.</p>"));
    m_server.setPage("/prayer", PageServer::page("Evening prayer"));
    m_server.setHandler("/cookie", [](const QByteArray &) {
        return PageServer::response("200 OK", "Content-Type: text/html\r\nSet-Cookie: seen=yes; Max-Age=3600\r\n",
                                    PageServer::page("Cookie"));
    });
    m_server.setHandler("/echo", [this](const QByteArray &request) {
        const int at = request.indexOf("\r\nCookie: ");
        m_cookieSeen = at < 0 ? QByteArray() : request.mid(at + 10, request.indexOf("\r\n", at + 2) - at - 10);
        return PageServer::response("200 OK", "Content-Type: text/html\r\n", PageServer::page("Echo"));
    });
    m_server.setHandler("/file.bin", [](const QByteArray &) {
        return PageServer::response("200 OK",
                                    "Content-Type: application/octet-stream\r\n"
                                    "Content-Disposition: attachment; filename=\"file.bin\"\r\n",
                                    QByteArray(4096, 'x'));
    });
}

void TestPlacesInWindow::init()
{
    // Each test its own data folder, with an address book as the launcher
    // makes it.
    m_data = std::make_unique<TestDataFolder>();
}

void TestPlacesInWindow::cleanup()
{
    // Runs after the test's own locals are destroyed, the window among them, also when a check
    // failed and the test returned early. So the folder is removed last, when no window stands on
    // it.
    m_web = nullptr;
    Dialogs::setResponder({});
    m_data.reset();
}

// Returns null when the start page cannot be written or the engine does not come up, so callers
// check the result before they use it or m_web.
std::unique_ptr<TestWindow> TestPlacesInWindow::start(const QString &firstTitle)
{
    const QString folder = m_data->path();
    QFile pages(DataFolder(folder).startPages());
    if (!pages.open(QIODevice::WriteOnly) || pages.write(m_server.url("/start").toEncoded() + "\r\n") < 0)
        return nullptr;
    // Closed here so that the address is on disk before the window is made and reads the folder.
    pages.close();
    auto w = std::make_unique<TestWindow>(m_server.url("/start").toString().toUtf8() + "\r\n", 0,
                                          [folder](BrowserOptions &o) {
                                              o.makeWebView = {};
                                              o.dataFolder = folder;
                                          });
    m_web = EngineWindow::show(*w, firstTitle);
    if (!m_web)
        return nullptr;
    return w;
}

// Ctrl+L brings the focus to the address box from wherever it was, and the typed text takes the
// place of the address there. It does not wait for the page: follow it with waitFor() or a check
// that tries again, or the next step meets the old page.
void TestPlacesInWindow::send(TestWindow &w, const QString &text)
{
    UserInput::key(&w.window(), Qt::Key_L, Qt::ControlModifier);
    UserInput::type(&w.window(), text);
    UserInput::key(&w.window(), Qt::Key_Return);
}

QWebEngineView *TestPlacesInWindow::waitFor(EngineWebView *web, const QString &title)
{
    QWebEngineView *view = web->engineView();
    // On failure the QTRY macro runs a bare return, which a function that returns a pointer cannot
    // contain; the lambda gives it a void function to leave. A timeout is recorded as a failure of
    // the test, but the caller still gets the view.
    [&] { QTRY_COMPARE_WITH_TIMEOUT(view->title(), title, 30000); }();
    return view;
}

void TestPlacesInWindow::searchedOrOpened_data()
{
    QTest::addColumn<QString>("typed");
    // The words searched for; empty where the address is opened.
    QTest::addColumn<QString>("searched");
    QTest::newRow("words") << "bible verses about love" << "bible verses about love";
    QTest::newRow("a name with a dot") << "john.smith" << "john.smith";
    QTest::newRow("one word") << "grace" << "grace";
    QTest::newRow("a question") << "?psalm 23" << "psalm 23";
    QTest::newRow("an address") << "127.0.0.1:PORT/grace" << "";
    QTest::newRow("localhost") << "localhost:PORT/grace" << "";
    QTest::newRow("with a scheme") << "http://127.0.0.1:PORT/grace" << "";
    // The user name and password go to the page, never to the search engine.
    QTest::newRow("with a password and a space") << "anna:secret@127.0.0.1:PORT/amazing grace" << "";
    QTest::newRow("a typo in the scheme") << "http;//127.0.0.1:PORT/grace" << "";
    // Never run from the box.
    QTest::newRow("a script") << " JavaScript:document.title='Run'" << "JavaScript:document.title='Run'";
}

void TestPlacesInWindow::searchedOrOpened()
{
    QFETCH(QString, typed);
    QFETCH(QString, searched);
    auto w = start();
    QVERIFY(w);
    send(*w, typed.replace("PORT", QString::number(m_server.url("/").port())));
    QWebEngineView *view = m_web->engineView();
    if (searched.isEmpty()) {
        waitFor(m_web, "Amazing grace");
        return;
    }
    // SafeSearch on, as for every search.
    QTRY_COMPARE_WITH_TIMEOUT(view->url().host(), QStringLiteral("duckduckgo.com"), 30000);
    const QUrlQuery query(view->url());
    // QUrlQuery does not turn "+" into a space, so this holds only if the spaces were sent as %20.
    QCOMPARE(query.queryItemValue("q", QUrl::FullyDecoded), searched);
    QCOMPARE(query.queryItemValue("kp"), QStringLiteral("1"));
    // The box keeps what was typed.
    QCOMPARE(w->get<ComboBox>("cboURL")->currentText(), typed);
}

void TestPlacesInWindow::searchEngineChosenInTheAddressBoxMenu()
{
    auto w = start();
    QVERIFY(w);
    QLineEdit *box = w->get<ComboBox>("cboURL")->lineEdit();
    UserInput::click(box, QPoint(box->width() / 2, box->height() / 2), {}, Qt::RightButton);
    QMenu *menu = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())), 30000);
    // Clicks are aimed by the place of an action inside the menu, so the menu must be on screen
    // before the first one is sent.
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QAction *engines = nullptr;
    for (QAction *action : menu->actions())
        if (action->text() == "Search with")
            engines = action;
    QVERIFY(engines && engines->menu());
    UserInput::click(menu, menu->actionGeometry(engines).center());
    QMenu *sub = engines->menu();
    QVERIFY(QTest::qWaitForWindowExposed(sub));
    QAction *google = nullptr;
    for (QAction *action : sub->actions())
        if (action->text() == "Google")
            google = action;
    QVERIFY(google);
    // Makes sure the click below changes something: clicking an engine that was already chosen
    // would prove nothing.
    QVERIFY(!google->isChecked());
    UserInput::click(sub, sub->actionGeometry(google).center());
    // An open popup takes the keys, so the menus must be gone before send() types into the window.
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activePopupWidget(), 30000);

    // Read from the file and not from the window, which shows that the choice is written as soon
    // as it is made.
    QFile kept(DataFolder(m_data->path()).searchEngine());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll().trimmed(), QByteArray("Google"));
    send(*w, "amazing grace");
    QWebEngineView *view = m_web->engineView();
    QTRY_COMPARE_WITH_TIMEOUT(view->url().host(), QStringLiteral("www.google.com"), 30000);
    QCOMPARE(QUrlQuery(view->url()).queryItemValue("q", QUrl::FullyDecoded), QStringLiteral("amazing grace"));
    // Each engine has its own word for the strict filter: "safe=active" here, "kp=1" in the search
    // test above.
    QCOMPARE(QUrlQuery(view->url()).queryItemValue("safe"), QStringLiteral("active"));
}

void TestPlacesInWindow::historyAfterANewStart()
{
    {
        auto w = start();
        QVERIFY(w);
        send(*w, m_server.url("/grace").toString());
        waitFor(m_web, "Amazing grace");
        send(*w, m_server.url("/psalm").toString());
        waitFor(m_web, "Psalm twenty-three");
        // Closed as a user would close it, then destroyed at the end of the block, so the second
        // window reads only what the first one left in the folder.
        w->window().close();
    }
    auto w = start();
    QVERIFY(w);
    HistoryPanel *panel = w->window().historyPanel();
    QVERIFY(panel && panel->isHidden());
    UserInput::key(&w->window(), Qt::Key_H, Qt::ControlModifier);
    QVERIFY(panel->isVisible());
    QVERIFY(panel->searchBox()->hasFocus());
    // By day, newest first; the start page is there too.
    QCOMPARE(panel->list()->topLevelItem(0)->text(0), QStringLiteral("Today"));
    QCOMPARE(rows(panel->list()).mid(0, 2), (QStringList{"Psalm twenty-three", "Amazing grace"}));
    UserInput::type(&w->window(), "sweet");
    // "sweet" stands in the text of the page but not in its title or address, so the panel finds
    // nothing: the words of pages are not searched.
    QCOMPARE(rows(panel->list()), QStringList());
    // Five presses in all, one for each letter of "sweet"; one too few would leave "s" in front of
    // "amaz".
    UserInput::key(&w->window(), Qt::Key_Backspace);
    for (int i = 0; i < 4; ++i)
        UserInput::key(&w->window(), Qt::Key_Backspace);
    UserInput::type(&w->window(), "amaz");
    QCOMPARE(rows(panel->list()), QStringList{"Amazing grace"});
    // No row was chosen with Down: Return in the search box opens the first one found.
    UserInput::key(&w->window(), Qt::Key_Return);
    QVERIFY(panel->isHidden());
    waitFor(m_web, "Amazing grace");
    // Its visit is kept once it has loaded (the list follows what is kept).
    QTRY_COMPARE(w->window().places()->history().value(0).title, QStringLiteral("Amazing grace"));

    // Delete takes a page out; Esc closes and the focus goes back.
    UserInput::key(&w->window(), Qt::Key_L, Qt::ControlModifier);
    // Ctrl+L came first so that the panel opens with the focus in the address box, which is where
    // Esc must bring it back to.
    UserInput::key(&w->window(), Qt::Key_H, Qt::ControlModifier);
    QVERIFY(panel->searchBox()->hasFocus());
    const QStringList before = rows(panel->list());
    UserInput::key(&w->window(), Qt::Key_Down);
    // Read before Delete, since the row is gone afterwards. Column 1 of the list holds the
    // addresses that it is then looked for in.
    const QUrl chosen = panel->chosenUrl();
    QVERIFY(!chosen.isEmpty());
    UserInput::key(&w->window(), Qt::Key_Delete);
    QTRY_COMPARE(rows(panel->list()).size(), before.size() - 1);
    QVERIFY(!rows(panel->list(), 1).contains(chosen.toDisplayString()));
    QVERIFY(w->window().places()->history(chosen.toString()).isEmpty());
    UserInput::key(&w->window(), Qt::Key_Escape);
    QVERIFY(panel->isHidden());
    QVERIFY(w->get<ComboBox>("cboURL")->hasFocus());
}

void TestPlacesInWindow::suggestionChosenWithDownAndReturn()
{
    auto w = start();
    QVERIFY(w);
    send(*w, m_server.url("/psalm").toString());
    waitFor(m_web, "Psalm twenty-three");
    send(*w, m_server.url("/prayer").toString());
    waitFor(m_web, "Evening prayer");

    Navigation *navigation = w->window().findChild<Navigation *>();
    QVERIFY(navigation && navigation->suggestions());
    QTreeWidget *list = navigation->suggestions()->list();
    UserInput::key(&w->window(), Qt::Key_L, Qt::ControlModifier);
    UserInput::type(&w->window(), "tw");
    QVERIFY(list->isVisible());
    // Found by the start of a word in the middle of the title, "twenty"; the other pages visited
    // have "tw" nowhere in their titles.
    QCOMPARE(rows(list), QStringList{"Psalm twenty-three"});
    QCOMPARE(rows(list, 1), QStringList{m_server.url("/psalm").toString()});
    // Beneath the box, over the page.
    const QWidget *box = w->widget("cboURL");
    // Both points are put in the window's coordinates: the list's top left corner must be the
    // box's bottom left corner.
    QCOMPARE(list->mapTo(&w->window(), QPoint(0, 0)), box->mapTo(&w->window(), QPoint(0, box->height())));
    // Nothing is written into the box.
    QCOMPARE(w->get<ComboBox>("cboURL")->currentText(), QStringLiteral("tw"));

    // Esc closes it; typing brings it back.
    UserInput::key(&w->window(), Qt::Key_Escape);
    QVERIFY(list->isHidden());
    // Added to the "tw" that Esc left in the box, so the search is now for "twe" and still finds
    // the psalm.
    UserInput::type(&w->window(), "e");
    QVERIFY(list->isVisible());
    UserInput::key(&w->window(), Qt::Key_Down);
    UserInput::key(&w->window(), Qt::Key_Return);
    QVERIFY(list->isHidden());
    waitFor(m_web, "Psalm twenty-three");
    QCOMPARE(m_web->engineView()->url(), m_server.url("/psalm"));

    // Shift+Delete takes the chosen page out of history.
    UserInput::key(&w->window(), Qt::Key_L, Qt::ControlModifier);
    UserInput::type(&w->window(), "even");
    QCOMPARE(rows(list), QStringList{"Evening prayer"});
    UserInput::key(&w->window(), Qt::Key_Down);
    UserInput::key(&w->window(), Qt::Key_Delete, Qt::ShiftModifier);
    // The page taken out was the only suggestion, and an empty list is not left standing open.
    QVERIFY(list->isHidden());
    QVERIFY(w->window().places()->history("evening").isEmpty());
}

void TestPlacesInWindow::bookmarkAcrossANewStart()
{
    {
        auto w = start();
        QVERIFY(w);
        send(*w, m_server.url("/grace").toString());
        waitFor(m_web, "Amazing grace");
        auto *star = w->window().findChild<QLabel *>("bookmarkSign");
        QVERIFY(star && star->isHidden());
        UserInput::key(&w->window(), Qt::Key_D, Qt::ControlModifier);
        QTRY_VERIFY(star->isVisible());
        send(*w, m_server.url("/psalm").toString());
        waitFor(m_web, "Psalm twenty-three");
        // The sign follows the page shown and not the last bookmark made, so it must go when an
        // unmarked page is opened.
        QTRY_VERIFY(star->isHidden());
        w->window().close();
    }
    auto w = start();
    QVERIFY(w);
    BookmarksPanel *panel = w->window().bookmarksPanel();
    UserInput::key(&w->window(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(panel->isVisible());
    QVERIFY(panel->searchBox()->hasFocus());
    QCOMPARE(rows(panel->list()), QStringList{"Amazing grace"});
    UserInput::key(&w->window(), Qt::Key_Return);
    waitFor(m_web, "Amazing grace");
    // Looked up again, since the sign found in the block above was destroyed with its window.
    auto *star = w->window().findChild<QLabel *>("bookmarkSign");
    QTRY_VERIFY(star->isVisible());

    // A second Ctrl+D offers to take it away.
    QList<Dialogs::Request> asked;
    // Notes each question and gives an empty answer, which here lets the removal go ahead. Boxes
    // are answered inside the call that opens them, so asked can be read right after the key.
    ScopedDialogResponder answer([&](const Dialogs::Request &r) {
        asked << r;
        return QString();
    });
    UserInput::key(&w->window(), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].kind, Dialogs::Request::Question);
    QCOMPARE(asked[0].text, QStringLiteral("This page is bookmarked. Remove its bookmark?"));
    QTRY_VERIFY(star->isHidden());
    QVERIFY(w->window().places()->bookmarks().isEmpty());
}

void TestPlacesInWindow::importAnotherBrowsersFile()
{
    // As Firefox exports them.
    const QString file = QDir(m_data->path()).filePath("exported.html");
    QFile exported(file);
    QVERIFY(exported.open(QIODevice::WriteOnly));
    exported.write("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                   "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                   "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks Menu</H1>\n\n<DL><p>\n"
                   "    <DT><H3 ADD_DATE=\"1700000000\" LAST_MODIFIED=\"1700000001\">Church</H3>\n"
                   "    <DL><p>\n"
                   "        <DT><A HREF=\"https://church.example/times\" ADD_DATE=\"1700000000\">Service times &amp; news</A>\n"
                   "    </DL><p>\n"
                   "    <DT><A HREF=\"https://bible.example/\" ADD_DATE=\"1700000000\">Daily Bible</A>\n"
                   "</DL>\n");
    exported.close();
    auto w = start();
    QVERIFY(w);
    BookmarksPanel *panel = w->window().bookmarksPanel();
    UserInput::key(&w->window(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    QList<Dialogs::Request> asked;
    ScopedDialogResponder answer([&](const Dialogs::Request &r) {
        asked << r;
        return r.kind == Dialogs::Request::OpenFile ? file : QString();
    });
    UserInput::click(panel->findChild<QPushButton *>("bookmarksImport"));
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 2, 30000);
    QCOMPARE(asked[1].kind, Dialogs::Request::Message);
    QVERIFY2(asked[1].text.startsWith("2 bookmarks were imported"), qPrintable(asked[1].text));
    // Folders kept as folders, inside one for the import.
    const QList<Places::Bookmark> marks = w->window().places()->bookmarks();
    QCOMPARE(marks.size(), 4);
    QVERIFY(marks[0].isFolder() && marks[0].title.startsWith("Imported"));
    QCOMPARE(marks[1].title, QStringLiteral("Church"));
    QCOMPARE(marks[2].title, QStringLiteral("Service times & news"));
    QCOMPARE(marks[2].depth, 2);
    QCOMPARE(marks[3].url, QUrl("https://bible.example/"));
    QCOMPARE(rows(panel->list()).size(), 4);
}

void TestPlacesInWindow::importReadsOffTheWindowsThread()
{
    // A pipe: the file is read only once the test writes it, however long
    // that takes, as a slow disk or a network folder would make it.
    const QString pipe = QDir(m_data->path()).filePath("slow.html");
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    auto w = start();
    QVERIFY(w);
    BookmarksPanel *panel = w->window().bookmarksPanel();
    UserInput::key(&w->window(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    QList<Dialogs::Request> asked;
    ScopedDialogResponder answer([&](const Dialogs::Request &r) {
        asked << r;
        return r.kind == Dialogs::Request::OpenFile ? pipe : QString();
    });
    auto *importButton = panel->findChild<QPushButton *>("bookmarksImport");
    UserInput::click(importButton);
    QCOMPARE(asked.size(), 1);
    QVERIFY(panel->isImporting());
    // The window answers meanwhile; a second import waits for the first.
    QVERIFY(!importButton->isEnabled());
    UserInput::click(importButton);
    QCOMPARE(asked.size(), 1);
    UserInput::click(panel->searchBox());
    UserInput::type(&w->window(), "bible");
    QCOMPARE(panel->searchBox()->text(), QStringLiteral("bible"));
    QFile writer(pipe);
    QVERIFY(writer.open(QIODevice::WriteOnly));
    writer.write("<DL><p><DT><A HREF=\"https://bible.example/\">Daily Bible</A></DL>");
    writer.close();
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 2, 30000);
    QVERIFY2(asked[1].text.startsWith("1 bookmarks were imported"), qPrintable(asked[1].text));
    QVERIFY(importButton->isEnabled() && !panel->isImporting());
    QCOMPARE(rows(panel->list()), QStringList{"Daily Bible"});

    // The window closed while a file is read: the reading ends on its own.
    UserInput::click(importButton);
    QCOMPARE(asked.size(), 3);
    QPointer<QThread> reading = panel->findChild<QThread *>();
    QVERIFY(reading && reading->isRunning());
    w.reset();
    QVERIFY(writer.open(QIODevice::WriteOnly));
    writer.close();
    QTRY_VERIFY_WITH_TIMEOUT(reading.isNull(), 30000);
    QCOMPARE(asked.size(), 3);
}

void TestPlacesInWindow::downloadsList()
{
    // From an earlier start: one whose file is there, one whose file went.
    const QString there = QDir(m_data->path()).filePath("there.pdf");
    QFile thereFile(there);
    QVERIFY(thereFile.open(QIODevice::WriteOnly));
    thereFile.write("pdf");
    thereFile.close();
    {
        // In a block of its own so that this Places is destroyed before the window opens the same
        // file.
        Places earlier(DataFolder(m_data->path()).places());
        const QDateTime then = QDateTime::currentDateTimeUtc().addDays(-1);
        const qint64 a = earlier.addDownload(QUrl("https://example.org/there.pdf"), there, 3, then);
        earlier.updateDownload(a, 3, 3, Places::DownloadState::Finished);
        // Begun 60 seconds after the first, which puts gone.zip above there.pdf in a list with the
        // newest on top. Its file is never made, which is why its state later reads as gone.
        const qint64 b = earlier.addDownload(QUrl("https://example.org/gone.zip"), QDir(m_data->path()).filePath("gone.zip"), 10,
                                            then.addSecs(60));
        earlier.updateDownload(b, 10, 10, Places::DownloadState::Finished);
    }
    auto w = start();
    QVERIFY(w);
    const QString saved = QDir(m_data->path()).filePath("file.bin");
    ScopedDialogResponder answer([&](const Dialogs::Request &r) {
        return r.kind == Dialogs::Request::SaveFile ? saved : QString();
    });
    send(*w, m_server.url("/file.bin").toString());
    // Waits for the full size and not only for the file, which may exist while it is still being
    // written.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(saved).size() == 4096, 30000);

    backInWindow(*w);
    UserInput::key(&w->window(), Qt::Key_J, Qt::ControlModifier);
    DownloadsList *list = m_web->downloadsList();
    QVERIFY(list && list->isVisible());
    auto *tree = list->findChild<QTreeWidget *>("downloads");
    QTRY_COMPARE_WITH_TIMEOUT(rows(tree, 2), (QStringList{"Done", "Gone: the file is no longer there", "Done"}), 30000);
    QCOMPARE(rows(tree), (QStringList{"file.bin", "gone.zip", "there.pdf"}));
    // Removed from the list, the file stays.
    UserInput::key(&w->window(), Qt::Key_Delete);
    // Nothing was chosen by hand, so Delete took the top row, the newest download.
    QCOMPARE(rows(tree), (QStringList{"gone.zip", "there.pdf"}));
    QVERIFY(QFileInfo::exists(saved));
    UserInput::key(&w->window(), Qt::Key_Escape);
    QVERIFY(list->isHidden());
}

void TestPlacesInWindow::clearing()
{
    auto w = start();
    QVERIFY(w);
    send(*w, m_server.url("/cookie").toString());
    waitFor(m_web, "Cookie");
    send(*w, m_server.url("/echo").toString());
    waitFor(m_web, "Echo");
    // Shows that the cookie does reach the server before the clearing; without this, its absence
    // at the end would prove nothing.
    QCOMPARE(m_cookieSeen, QByteArray("seen=yes"));
    QVERIFY(!w->window().places()->history().isEmpty());

    // Return clears all, of all time.
    answerModal<ClearDialog>({Qt::Key_Return});
    UserInput::key(&w->window(), Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(w->window().places()->history().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(m_web->noticeBar()->isVisible(), 30000);
    QVERIFY2(m_web->noticeBar()->text().startsWith("Cleared: history and the list of downloads, cookies and cached pages."),
             qPrintable(m_web->noticeBar()->text()));
    QVERIFY(QFile::exists(DataFolder(m_data->path()).clearSiteStorage()));
    backInWindow(*w);
    // The site's cookie is no longer sent (the cookie store clears it a
    // moment later).
    for (int visit = 1; visit <= 30 && !m_cookieSeen.isEmpty(); ++visit) {
        if (visit > 1)
            QTest::qWait(500);
        const QString path = QStringLiteral("/echo?%1").arg(visit);
        // The address without its path has no slash at the end, so the path, which begins with
        // one, can be put straight after it.
        m_web->Navigate(m_server.url("/").toString(QUrl::RemovePath) + path);
        QTRY_VERIFY_WITH_TIMEOUT(m_server.hits(path) > 0, 60000);
    }
    QCOMPARE(m_cookieSeen, QByteArray());
}

void TestPlacesInWindow::clearingHistoryAsksTheParent()
{
    // Written before start(), so the window finds a password already set.
    FamilySettings settings(DataFolder(m_data->path()).familySettings());
    QString why;
    QVERIFY(settings.setPassword("lamb of God", &why));
    QVERIFY2(settings.write(&why), qPrintable(why));
    auto w = start();
    QVERIFY(w);
    send(*w, m_server.url("/grace").toString());
    waitFor(m_web, "Amazing grace");

    // The responder holds this by reference, so giving it another value below changes the next
    // answer without a new responder.
    QString typed = "let me in";
    QList<Dialogs::Request> asked;
    ScopedDialogResponder answer([&](const Dialogs::Request &r) {
        asked << r;
        return r.kind == Dialogs::Request::Password ? typed : QString();
    });
    answerModal<ClearDialog>({Qt::Key_Return});
    UserInput::key(&w->window(), Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    // The question for the password and then the message that it was wrong. History must still be
    // there after it.
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[0].kind, Dialogs::Request::Password);
    QCOMPARE(asked[1].text, QStringLiteral("That is not the password."));
    QVERIFY(!w->window().places()->history().isEmpty());

    typed = "lamb of God";
    asked.clear();
    backInWindow(*w);
    // Needed again: each call answers one dialog and then its timer is gone.
    answerModal<ClearDialog>({Qt::Key_Return});
    UserInput::key(&w->window(), Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    // One request only: the right password is followed by no message.
    QCOMPARE(asked.size(), 1);
    QVERIFY(w->window().places()->history().isEmpty());
}

void TestPlacesInWindow::damagedFileIsSaidOnce()
{
    const QString file = DataFolder(m_data->path()).places();
    QFile damaged(file);
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    // One byte repeated, so that nothing in the file can be read as kept places. It is put there
    // before the window first opens it.
    damaged.write(QByteArray(8192, '\x5a'));
    damaged.close();
    auto w = start();
    QVERIFY(w);
    // Said over the first page, once it has loaded.
    QTRY_VERIFY_WITH_TIMEOUT(m_web->noticeBar()->isVisible(), 30000);
    QVERIFY2(m_web->noticeBar()->text().contains("was damaged: it is kept as " + file + ".damaged"),
             qPrintable(m_web->noticeBar()->text()));
    // The browser goes on keeping history in a new file; the old one is kept.
    QVERIFY(QFile::exists(file + ".damaged"));
    send(*w, m_server.url("/grace").toString());
    waitFor(m_web, "Amazing grace");
    // Tried again until it holds, since a visit is kept a moment after the title has changed.
    QTRY_COMPARE(w->window().places()->history("grace").size(), 1);
}

QTEST_MAIN(TestPlacesInWindow)
#include "tst_places.moc"
