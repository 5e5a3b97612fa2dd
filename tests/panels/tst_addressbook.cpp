#include "app/browserwindow.h"
#include "controls/dialogs.h"
#include "controls/label.h"
#include "controls/picturebutton.h"
#include "controls/timer.h"
#include "panels/addressbook.h"
#include "panels/bookcontrol.h"
#include "panels/textbox.h"
#include "support/testsupport.h"
#include "support/userinput.h"
#include "controls/addresses.h"

#include <QAccessible>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QScopeGuard>

#include <memory>
#include <unistd.h>

namespace {

using Arrow = BookControl::Arrow;
const char *const Boxes[] = {"name", "address1", "telephone", "email", "website"};

const QString Fields = QStringLiteral(
    "\"Name\" TEXT, \"Address\" TEXT, \"Telephone#\" TEXT, \"Email Address\" TEXT, \"Website Address\" TEXT");

// A book whose rows hold the given names (and "at <name>" as the address),
// inserted in the order given.
QStringList bookOf(const QStringList &names, const QString &key = QStringLiteral("id INTEGER PRIMARY KEY, "))
{
    QStringList statements{QStringLiteral("CREATE TABLE book (%1%2)").arg(key, Fields)};
    for (const QString &name : names)
        statements << QStringLiteral("INSERT INTO book (\"Name\", \"Address\") VALUES ('%1', 'at %1')").arg(name);
    return statements;
}

// Another program with the book open, on a connection of its own.
class OtherProgram
{
public:
    explicit OtherProgram(const QString &path) : m_name(QStringLiteral("other-%1").arg(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        if (!db.open())
            qFatal("cannot open %s", qPrintable(path));
    }
    ~OtherProgram()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;

    bool exec(const QString &sql) const
    {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        const bool ok = query.exec(sql);
        if (!ok)
            qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        return ok;
    }
    // Every row of a query, each column as text.
    QList<QStringList> select(const QString &sql) const
    {
        QList<QStringList> rows;
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        if (!query.exec(sql))
            qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        while (query.next()) {
            QStringList row;
            for (int i = 0; i < query.record().count(); ++i)
                row << query.value(i).toString();
            rows << row;
        }
        return rows;
    }
    // Each row's five fields in rowid order, as SQL literals: NULL, 'text', 12.
    QList<QStringList> rows() const
    {
        return select(QStringLiteral("SELECT quote(\"Name\"), quote(\"Address\"), quote(\"Telephone#\"), "
                                     "quote(\"Email Address\"), quote(\"Website Address\") FROM book ORDER BY rowid"));
    }
    QStringList names() const
    {
        QStringList names;
        for (const QStringList &row : rows())
            names << row[0];
        return names;
    }

private:
    static inline int s_count = 0;
    QString m_name;
};

// The main window on virtual time with a recording web view, every message
// box answered and kept, the address book panel open.
class BookWindow
{
public:
    explicit BookWindow(const QString &dataFolder)
    {
        BrowserOptions options = recordingOptions(dataFolder, &clock, &web);
        options.quit = [this] { quit = true; };
        window = std::make_unique<BrowserWindow>(options);
        window->show();
        exposed = QTest::qWaitForWindowExposed(window.get());
        if (!exposed)
            qFatal("the window never came on screen");
        // The book opens, and its messages come, once the window is on
        // screen, right after the engine starts.
        if (!QTest::qWaitFor([this] { return web && web->engineStarted; }, 30000))
            qFatal("the web engine never started");
        {
            ScopedDialogResponder welcome([](const Dialogs::Request &) { return QString(); });
            clock.advanceTo(5000); // the splash covers the window until then
        }
        UserInput::click(get<Label>("Label20"));
    }
    ~BookWindow() { window.reset(); } // while its messages are still answered

    template<typename T>
    T *get(const char *name) const { return window->controls().get<T>(QString::fromLatin1(name)); }
    TextBox *box(int field) const { return get<TextBox>(Boxes[field]); }
    QStringList texts() const
    {
        QStringList texts;
        for (int i = 0; i < 5; ++i)
            texts << box(i)->text();
        return texts;
    }
    void click(Arrow arrow) const
    {
        UserInput::click(get<BookControl>("bookcontrol")->button(arrow));
    }
    // Types over the whole text of a box, as a user would.
    void type(int field, const QString &text) const
    {
        UserInput::click(box(field));
        UserInput::key(window.get(), Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            UserInput::key(window.get(), Qt::Key_Delete);
        else
            UserInput::type(window.get(), text);
    }
    bool panelShown() const { return !get<QWidget>("addressbox")->isHidden(); }

    QList<Dialogs::Request> messages;
    ManualTimerScheduler clock;
    RecordingWebView *web = nullptr;
    bool quit = false; // "Exit" asked the program to end
    bool exposed = false;
    std::unique_ptr<BrowserWindow> window;

private:
    ScopedDialogResponder m_answer{[this](const Dialogs::Request &r) {
        messages << r;
        return QString();
    }};
};

// Runs the scenario with the effective user of an ordinary account, for
// whom a read-only file really is read-only (root may write to any file).
class AsOrdinaryUser
{
public:
    AsOrdinaryUser() : m_root(geteuid() == 0), m_ok(!m_root || seteuid(65534) == 0) {}
    ~AsOrdinaryUser()
    {
        if (m_root && m_ok && seteuid(0) != 0)
            qFatal("cannot return to root");
    }
    bool ok() const { return m_ok; }

private:
    bool m_root;
    bool m_ok;
};

// Runs the preparation step of the run command with the data folder in home.
bool prepare(const QString &home)
{
    const QString script = QFINDTESTDATA("../../tools/prepare-data.sh");
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("bash"), {script});
    return !script.isEmpty() && process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

enum class Fault { TooLong, Locked, ReadOnly, RowRemoved };

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestAddressBook : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpTestApplication(); }

    void moves_data();
    void moves();
    void pagesThroughEveryRowInEngineOrder();
    void writesExactlyTheCurrentRow_data();
    void writesExactlyTheCurrentRow();
    void untouchedBoxesAreNeverWritten();
    void editingInTheBoxes();
    void keysPageLikeTheArrows();
    void pendingChangeWaitsWhilePanelIsHidden();
    void endingTheProgram_data();
    void endingTheProgram();
    void refusedWriteAtCloseKeepsWindowOpen();
    void openingFaults_data();
    void openingFaults();
    void refusedWrites_data();
    void refusedWrites();
    void fullDiskKeepsTheTextUntilThereIsRoom();
    void lockedAtStartOpensLater_data();
    void lockedAtStartOpensLater();
    void readOnlyBookBecomesWritable();
    void openingMessageComesOverTheShownWindow();
    void preparationMakesTheDefaultBook();
    void preparationLeavesExistingFileAlone_data();
    void preparationLeavesExistingFileAlone();
};

// ---- Moves --------------------------------------------------------------

void TestAddressBook::moves_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<Arrow>("arrow");
    QTest::addColumn<int>("shown");

    const char *places[] = {"first", "middle", "last"};
    const std::pair<Arrow, const char *> arrows[] = {
        {BookControl::First, "First"}, {BookControl::Previous, "Previous"},
        {BookControl::Next, "Next"},   {BookControl::Last, "Last"}};
    for (int start = 0; start < 3; ++start) {
        for (const auto &[arrow, name] : arrows) {
            int shown = 0;
            switch (arrow) {
            case BookControl::First: shown = 0; break;
            case BookControl::Previous: shown = qMax(0, start - 1); break;
            case BookControl::Next: shown = qMin(2, start + 1); break;
            case BookControl::Last: shown = 2; break;
            }
            QTest::addRow("%s on the %s row", name, places[start]) << start << arrow << shown;
        }
    }
}

void TestAddressBook::moves()
{
    QFETCH(int, start);
    QFETCH(Arrow, arrow);
    QFETCH(int, shown);

    TestDataFolder data;
    data.writeBook(bookOf({"Ann", "Ben", "Cy"}));
    BookWindow w(data.path());
    for (int i = 0; i < start; ++i)
        w.click(BookControl::Next);
    const QStringList names{"Ann", "Ben", "Cy"};
    QCOMPARE(w.box(0)->text(), names[start]);

    // The pending change goes into the row it was typed on, then the move.
    w.type(0, "Edited");
    w.click(arrow);
    QStringList expected{"'Ann'", "'Ben'", "'Cy'"};
    expected[start] = "'Edited'";
    QCOMPARE(OtherProgram(data.bookPath()).names(), expected);

    QStringList shownNames = names;
    shownNames[start] = "Edited";
    QCOMPARE(w.texts(), (QStringList{shownNames[shown], "at " + names[shown], "", "", ""}));
    QVERIFY(!w.window->addressBook()->hasPendingChange());
    QVERIFY(w.messages.isEmpty());
}

void TestAddressBook::pagesThroughEveryRowInEngineOrder()
{
    // 150 rows, more than the panel's caption promises, inserted with their
    // keys out of order and with gaps: the engine's order is by key.
    TestDataFolder data;
    QStringList statements = bookOf({});
    QStringList expected;
    for (int i = 150; i >= 1; --i)
        statements << QStringLiteral("INSERT INTO book (id, \"Name\") VALUES (%1, 'n%1')").arg(i * 3);
    for (int i = 1; i <= 150; ++i)
        expected << QStringLiteral("n%1").arg(i * 3);
    data.writeBook(statements);
    BookWindow w(data.path());

    QStringList seen{w.box(0)->text()};
    for (int i = 0; i < 160; ++i) {
        w.click(BookControl::Next);
        if (w.box(0)->text() != seen.last())
            seen << w.box(0)->text();
    }
    QCOMPARE(seen, expected);
    w.click(BookControl::Previous);
    QCOMPARE(w.box(0)->text(), QStringLiteral("n447"));
    w.click(BookControl::First);
    QCOMPARE(w.box(0)->text(), QStringLiteral("n3"));
    w.click(BookControl::Last);
    QCOMPARE(w.box(0)->text(), QStringLiteral("n450"));
    QCOMPARE(OtherProgram(data.bookPath()).rows().size(), 150);
}

void TestAddressBook::writesExactlyTheCurrentRow_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("integer primary key") << QStringLiteral("id INTEGER PRIMARY KEY, ");
    QTest::newRow("rowid only") << QString();
}

void TestAddressBook::writesExactlyTheCurrentRow()
{
    QFETCH(QString, key);
    // A fresh book: 92 identical empty rows.
    TestDataFolder data;
    QStringList statements = TestDataFolder::PreparedBook;
    statements[0] = QStringLiteral("CREATE TABLE book (%1%2)").arg(key, Fields);
    data.writeBook(statements);
    BookWindow w(data.path());
    for (int i = 0; i < 40; ++i)
        w.click(BookControl::Next);

    // Meanwhile another program fills a field the user leaves alone.
    OtherProgram other(data.bookPath());
    QVERIFY(other.exec("UPDATE book SET \"Address\" = 'Elsewhere' WHERE rowid = 41"));
    w.type(0, "Esther");
    w.type(3, "esther@example.org");
    w.click(BookControl::Next);

    QList<QStringList> expected(92, QStringList(5, "''"));
    expected[40] = QStringList{"'Esther'", "'Elsewhere'", "''", "'esther@example.org'", "''"};
    QCOMPARE(other.rows(), expected);
    QVERIFY(w.messages.isEmpty());
}

void TestAddressBook::untouchedBoxesAreNeverWritten()
{
    // Values a box may not give back as they are: no value, CR LF line ends, a number.
    TestDataFolder data;
    data.writeBook(bookOf({}) + QStringList{
        "INSERT INTO book VALUES (1, NULL, 'two\r\nlines', 5550134, 'a@example.org', NULL)",
        "INSERT INTO book VALUES (2, 'Ruth', NULL, NULL, NULL, NULL)",
        "CREATE TABLE writes (n)",
        "CREATE TRIGGER counted AFTER UPDATE ON book BEGIN INSERT INTO writes VALUES (1); END"});
    OtherProgram other(data.bookPath());
    const QList<QStringList> before = other.rows();
    {
        BookWindow w(data.path());
        QCOMPARE(w.box(0)->text(), QString());
        QCOMPARE(w.box(2)->text(), QStringLiteral("5550134"));
        for (Arrow arrow : {BookControl::Next, BookControl::Next, BookControl::Previous, BookControl::Previous,
                            BookControl::Last, BookControl::First})
            w.click(arrow);
        // Typing and typing back is no change either.
        w.type(0, "x");
        w.type(0, "");
        w.click(BookControl::Next);
        w.click(BookControl::Previous);
        QVERIFY(w.window->close());
        QVERIFY(w.messages.isEmpty());
    }
    QCOMPARE(other.rows(), before);
    QCOMPARE(other.select("SELECT count(*) FROM writes"), QList<QStringList>{{"0"}});
}

void TestAddressBook::keysPageLikeTheArrows()
{
    TestDataFolder data;
    data.writeBook(bookOf({"Ann", "Ben", "Cy", "Dee"}));
    BookWindow w(data.path());
    QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
    QAccessibleInterface *navigator = QAccessible::queryAccessibleInterface(w.get<BookControl>("bookcontrol"));
    // Opened, the panel has the focus on its first control in the tab order.
    QCOMPARE(QApplication::focusWidget(), w.get<QWidget>("Command12"));
    QCOMPARE(navigator->text(QAccessible::Description), QStringLiteral("Entry 1 of 4"));

    struct Step
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *name;
        int entry;
    };
    const Step steps[] = {
        {Qt::Key_PageDown, {}, "Ben", 2},          {Qt::Key_PageDown, {}, "Cy", 3},
        {Qt::Key_End, Qt::ControlModifier, "Dee", 4}, {Qt::Key_PageDown, {}, "Dee", 4},
        {Qt::Key_PageUp, {}, "Cy", 3},             {Qt::Key_Home, Qt::ControlModifier, "Ann", 1},
        {Qt::Key_PageUp, {}, "Ann", 1},
    };
    for (const Step &step : steps) {
        UserInput::key(w.window.get(), step.key, step.modifiers);
        QCOMPARE(w.box(0)->text(), QString::fromLatin1(step.name));
        QCOMPARE(navigator->text(QAccessible::Description), QStringLiteral("Entry %1 of 4").arg(step.entry));
    }

    // From a box, as from an arrow: the change is written first, and the box
    // keeps the focus.
    w.type(0, "Anna");
    UserInput::key(w.window.get(), Qt::Key_PageDown);
    QCOMPARE(w.box(0)->text(), QStringLiteral("Ben"));
    QCOMPARE(QApplication::focusWidget(), w.box(0));
    QCOMPARE(OtherProgram(data.bookPath()).rows()[0][0], QStringLiteral("'Anna'"));
    QVERIFY(w.messages.isEmpty());
    // Esc from a box closes the panel, as "Close" does: a pending change waits.
    w.type(0, "Benno");
    UserInput::key(w.window.get(), Qt::Key_Escape);
    QVERIFY(!w.panelShown());
    QVERIFY(w.messages.isEmpty());
    QCOMPARE(OtherProgram(data.bookPath()).rows()[1][0], QStringLiteral("'Ben'"));
}

void TestAddressBook::editingInTheBoxes()
{
    TestDataFolder data;
    data.writeBook(bookOf({"Ann", "Ben"}));
    BookWindow w(data.path());
    QVERIFY(QTest::qWaitForWindowActive(w.window.get()));

    // Enter adds a line break to the field; the box stays one line high.
    UserInput::click(w.box(1));
    UserInput::key(w.window.get(), Qt::Key_End);
    UserInput::key(w.window.get(), Qt::Key_Return);
    UserInput::type(w.window.get(), "Bethlehem");
    QCOMPARE(w.box(1)->text(), QStringLiteral("at Ann\nBethlehem"));

    // The arrows take no focus: the box being edited keeps it.
    w.click(BookControl::Next);
    QCOMPARE(QApplication::focusWidget(), w.box(1));
    QCOMPARE(OtherProgram(data.bookPath()).rows()[0][1], QStringLiteral("'at Ann\nBethlehem'"));

    // Tab moves through the boxes in their order instead of typing a tab.
    UserInput::click(w.box(0));
    for (int i = 1; i < 5; ++i) {
        UserInput::key(w.window.get(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.box(i));
    }
    QCOMPARE(w.box(0)->text(), QStringLiteral("Ben"));
}

void TestAddressBook::pendingChangeWaitsWhilePanelIsHidden()
{
    TestDataFolder data;
    data.writeBook(bookOf({"Ann", "Ben"}));
    BookWindow w(data.path());
    w.type(2, "555-0100");

    UserInput::click(w.get<PictureButton>("Command12"));
    QVERIFY(!w.panelShown());
    QCOMPARE(OtherProgram(data.bookPath()).rows()[0][2], QStringLiteral("NULL"));

    UserInput::click(w.get<Label>("Label20"));
    UserInput::click(w.get<Label>("Label20")); // a second click keeps it shown
    QVERIFY(w.panelShown());
    QCOMPARE(w.box(2)->text(), QStringLiteral("555-0100"));
    w.click(BookControl::Next);
    QCOMPARE(OtherProgram(data.bookPath()).rows()[0][2], QStringLiteral("'555-0100'"));
}

// ---- Ending ---------------------------------------------------------------

void TestAddressBook::endingTheProgram_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::addColumn<QString>("stored");
    QTest::newRow("close box writes the change") << true << QStringLiteral("'Mary'");
    QTest::newRow("exit loses it") << false << QStringLiteral("'Ann'");
}

void TestAddressBook::endingTheProgram()
{
    QFETCH(bool, closeBox);
    QFETCH(QString, stored);

    TestDataFolder data;
    data.writeBook(bookOf({"Ann", "Ben"}));
    auto w = std::make_unique<BookWindow>(data.path());
    w->type(0, "Mary");
    UserInput::click(w->get<PictureButton>("Command12")); // pending while hidden, too
    if (closeBox) {
        QVERIFY(w->window->close());
    } else {
        UserInput::click(w->get<PictureButton>("cmdexit"));
        QVERIFY(w->quit);
    }
    w.reset(); // the program ends
    QCOMPARE(OtherProgram(data.bookPath()).names(), (QStringList{stored, "'Ben'"}));
}

void TestAddressBook::refusedWriteAtCloseKeepsWindowOpen()
{
    TestDataFolder data;
    data.writeBook(bookOf({"Ann", "Ben"}));
    BookWindow w(data.path());
    w.type(0, "Mary");

    auto other = std::make_unique<OtherProgram>(data.bookPath());
    QVERIFY(other->exec("BEGIN EXCLUSIVE"));
    QVERIFY(!w.window->close());
    QVERIFY(w.window->isVisible());
    QCOMPARE(w.messages.size(), 1);
    QVERIFY2(w.messages[0].text.contains("could not be saved"), qPrintable(w.messages[0].text));
    QVERIFY2(w.messages[0].text.contains(QDir::toNativeSeparators(data.bookPath())), qPrintable(w.messages[0].text));
    QVERIFY2(w.messages[0].text.contains("it is locked by another program"), qPrintable(w.messages[0].text));
    // The lock can pass: closing again shortly is the way.
    QVERIFY2(w.messages[0].text.contains("try again shortly: close the window once the other program has let go"),
             qPrintable(w.messages[0].text));
    QCOMPARE(w.box(0)->text(), QStringLiteral("Mary"));

    // Once the other program lets go, closing again writes the change.
    QVERIFY(other->exec("ROLLBACK"));
    QVERIFY(w.window->close());
    QCOMPARE(other->names(), (QStringList{"'Mary'", "'Ben'"}));
    QCOMPARE(w.messages.size(), 1);
}

// ---- Faults -------------------------------------------------------------

void TestAddressBook::openingFaults_data()
{
    QTest::addColumn<QStringList>("book");      // statements; empty: no file
    QTest::addColumn<QByteArray>("bytes");      // or these bytes as the file
    QTest::addColumn<QString>("folder");        // the data folder below the temporary one
    QTest::addColumn<QString>("message");       // the engine's text; empty: no message at all

    // The message names the file and the cause in plain words.
    QTest::newRow("missing file") << QStringList() << QByteArray() << QString()
                                  << QStringLiteral("could not be opened: the file does not exist.");
    QTest::newRow("missing folder") << QStringList() << QByteArray() << QStringLiteral("/gone")
                                    << QStringLiteral("/gone does not exist.");
    QTest::newRow("not a database") << QStringList() << QByteArray(4096, 'x') << QString()
                                    << QStringLiteral("the file is not an address book");
    QTest::newRow("no table book") << QStringList{"CREATE TABLE books (\"Name\" TEXT)"} << QByteArray() << QString()
                                   << QString::fromUtf16(u"it has no table named \u201cbook\u201d.");
    QTest::newRow("missing field")
        << QStringList{"CREATE TABLE book (\"Name\" TEXT, \"Address\" TEXT, \"Telephone\" TEXT, "
                       "\"Email Address\" TEXT, \"Website Address\" TEXT)",
                       "INSERT INTO book VALUES ('a', 'b', 'c', 'd', 'e')"}
        << QByteArray() << QString()
        << QString::fromUtf16(u"its table \u201cbook\u201d has no field \u201cTelephone#\u201d.");
    QTest::newRow("no rows") << bookOf({}) << QByteArray() << QString() << QString();
}

void TestAddressBook::openingFaults()
{
    QFETCH(QStringList, book);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, folder);
    QFETCH(QString, message);

    TestDataFolder data;
    data.writeStartPages("http://start.example/\r\n");
    QFile::remove(data.bookPath());
    if (!book.isEmpty())
        data.writeBook(book);
    if (!bytes.isEmpty())
        data.writeFile("db1.sqlite", bytes);
    const QFileInfo before(data.bookPath());
    const QByteArray contentBefore = contentOf(data.bookPath());

    BookWindow w(data.path() + folder);
    if (message.isEmpty()) {
        QCOMPARE(w.messages.size(), 0);
    } else {
        QCOMPARE(w.messages.size(), 1);
        QCOMPARE(w.messages[0].icon, QMessageBox::Critical);
        QCOMPARE(w.messages[0].title, Dialogs::AppTitle);
        QVERIFY2(w.messages[0].text.startsWith(
                     "The address book " + QDir::toNativeSeparators(data.path() + folder + "/db1.sqlite")),
                 qPrintable(w.messages[0].text));
        QVERIFY2(w.messages[0].text.contains(message), qPrintable(w.messages[0].text));
    }

    // The panel opens empty; the boxes take no text that could only be lost,
    // and each arrow tries to open the book again, saying why it cannot.
    QVERIFY(w.panelShown());
    w.type(0, "Lost?");
    for (Arrow arrow : {BookControl::First, BookControl::Previous, BookControl::Next, BookControl::Last})
        w.click(arrow);
    QCOMPARE(w.texts(), QStringList(5, QString()));
    QCOMPARE(w.messages.size(), message.isEmpty() ? 0 : 5);

    // The file is left as it was: never created, never changed.
    QCOMPARE(QFileInfo::exists(data.bookPath()), before.exists());
    QVERIFY(!QFileInfo::exists(data.path() + "/gone"));
    QCOMPARE(contentOf(data.bookPath()), contentBefore);

    // The rest of the window works.
    UserInput::click(w.get<PictureButton>("cmdhome"));
    QCOMPARE(w.web->calls.last(), "Navigate:" + Addresses::Home);
    UserInput::click(w.get<PictureButton>("Command12"));
    QVERIFY(!w.panelShown());
    QVERIFY(w.window->close());
}


void TestAddressBook::refusedWrites_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("canRetry"); // the fault goes away, and the same text is written then

    QTest::newRow("text longer than the field allows") << Fault::TooLong
                                                       << QStringLiteral("CHECK constraint failed") << false;
    QTest::newRow("locked by another program") << Fault::Locked << QStringLiteral("it is locked by another program")
                                               << true;
    QTest::newRow("read-only file") << Fault::ReadOnly << QStringLiteral("the file is read-only") << false;
    QTest::newRow("row removed by another program") << Fault::RowRemoved << QStringLiteral("no longer in the address book")
                                                    << false;
}

void TestAddressBook::refusedWrites()
{
    QFETCH(Fault, fault);
    QFETCH(QString, message);
    QFETCH(bool, canRetry);

    TestDataFolder data;
    data.writeBook(QStringList{QStringLiteral("CREATE TABLE book (id INTEGER PRIMARY KEY, %1, "
                                              "CHECK (length(\"Name\") <= 10))").arg(Fields),
                               "INSERT INTO book (\"Name\", \"Address\") VALUES ('Ann', 'at Ann')",
                               "INSERT INTO book (\"Name\", \"Address\") VALUES ('Ben', 'at Ben')"});
    std::unique_ptr<BookWindow> w;
    if (fault == Fault::ReadOnly) {
        QVERIFY(QFile::setPermissions(data.bookPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        QVERIFY(QFile::setPermissions(data.path(), QFile::permissions(data.path()) | QFile::ExeGroup
                                                       | QFile::ExeOther | QFile::ReadOther));
        AsOrdinaryUser user;
        if (!user.ok())
            QSKIP("cannot act as an ordinary user here");
        w = std::make_unique<BookWindow>(data.path());
    } else {
        w = std::make_unique<BookWindow>(data.path());
    }
    QVERIFY(w->messages.isEmpty());
    OtherProgram other(data.bookPath());

    const QString typed = fault == Fault::TooLong ? QStringLiteral("Bartholomew the Apostle") : QStringLiteral("Mary");
    w->type(0, typed);
    w->type(3, "m@example.org");
    if (fault == Fault::Locked)
        QVERIFY(other.exec("BEGIN EXCLUSIVE"));
    if (fault == Fault::RowRemoved)
        QVERIFY(other.exec("DELETE FROM book WHERE id = 1"));
    const QList<QStringList> atFault = other.rows();

    QElapsedTimer clock;
    clock.start();
    w->click(BookControl::Next);
    QCOMPARE(w->messages.size(), 1);
    QCOMPARE(w->messages[0].icon, QMessageBox::Critical);
    QVERIFY2(w->messages[0].text.contains(message), qPrintable(w->messages[0].text));
    QVERIFY2(w->messages[0].text.contains(QDir::toNativeSeparators(data.bookPath())), qPrintable(w->messages[0].text));
    // What the user can do, for the cause.
    const QString advice = fault == Fault::Locked ? "try again shortly: click an arrow once the other program"
        : fault == Fault::ReadOnly ? "cannot be saved until the file and its folder can be written"
                                   : "put it back as it was";
    QVERIFY2(w->messages[0].text.contains(advice), qPrintable(w->messages[0].text));
    QVERIFY2(w->messages[0].text.contains("Your text stays in the boxes"), qPrintable(w->messages[0].text));
    // A lock holds the window for about a second, not for the driver's default five.
    QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));

    // Nothing lost: the typed text stays, the row stays current and unchanged.
    QCOMPARE(w->texts(), (QStringList{typed, "at Ann", "", "m@example.org", ""}));
    QVERIFY(w->window->addressBook()->hasPendingChange());
    if (fault == Fault::Locked)
        QVERIFY(other.exec("ROLLBACK"));
    QCOMPARE(other.rows(), atFault);

    if (canRetry) {
        w->click(BookControl::Next);
        QCOMPARE(other.rows()[0], (QStringList{"'Mary'", "'at Ann'", "NULL", "'m@example.org'", "NULL"}));
        QCOMPARE(w->texts(), (QStringList{"Ben", "at Ben", "", "", ""}));
    } else if (fault == Fault::TooLong) {
        // The user shortens the text; then it is written and the move goes on.
        w->type(0, "Bart");
        w->click(BookControl::Next);
        QCOMPARE(other.rows()[0], (QStringList{"'Bart'", "'at Ann'", "NULL", "'m@example.org'", "NULL"}));
        QCOMPARE(w->texts(), (QStringList{"Ben", "at Ben", "", "", ""}));
    } else {
        // The user puts the entry back as it was; then the move goes on.
        w->type(0, "Ann");
        w->type(3, "");
        w->click(BookControl::Next);
        QCOMPARE(w->box(0)->text(), QStringLiteral("Ben"));
        QCOMPARE(other.rows(), atFault);
    }
    QCOMPARE(w->messages.size(), 1);
}

// The data folder on a small disk of its own that fills up: the typed text
// stays, the user is told to free some space, and once there is room the
// next arrow writes it.
void TestAddressBook::fullDiskKeepsTheTextUntilThereIsRoom()
{
    TestDataFolder data;
    data.writeBook(bookOf({"Ann", "Ben"}));
    QTemporaryDir disk;
    if (geteuid() != 0
        || QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=512k", "tmpfs", disk.path()}) != 0)
        QSKIP("no small disk can be made here (it takes mounting a tmpfs as root)");
    const auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {"-l", disk.path()}); });
    for (const char *name : {"db1.sqlite", "urls.txt"})
        QFile::copy(data.path() + '/' + name, disk.path() + '/' + name);
    // Everything else on the disk taken by a file of no use.
    QFile filler(disk.path() + "/filler");
    QVERIFY(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();

    BookWindow w(disk.path());
    QVERIFY(w.messages.isEmpty());
    const QString typed = QStringLiteral("Mary"); // the journal of the change finds no room either
    w.type(0, typed);
    w.click(BookControl::Next);
    QCOMPARE(w.messages.size(), 1);
    QVERIFY2(w.messages[0].text.contains("the disk is full"), qPrintable(w.messages[0].text));
    QVERIFY2(w.messages[0].text.contains("free some space on the disk, then click an arrow"),
             qPrintable(w.messages[0].text));
    QCOMPARE(w.box(0)->text(), typed);

    QVERIFY(QFile::remove(disk.path() + "/filler"));
    w.click(BookControl::Next);
    QCOMPARE(w.messages.size(), 1);
    QCOMPARE(w.box(0)->text(), QStringLiteral("Ben"));
    OtherProgram other(disk.path() + "/db1.sqlite");
    QCOMPARE(other.rows()[0][0], "'" + typed + "'");
}

void TestAddressBook::lockedAtStartOpensLater_data()
{
    QTest::addColumn<bool>("byArrow"); // tried again by an arrow, or by the panel's opening
    QTest::newRow("next arrow click") << true;
    QTest::newRow("panel opened again") << false;
}

// Another program holds the book locked while the window opens: one message,
// the boxes stay empty; once it lets go, the book opens at the next try and
// the user's entries are written.
void TestAddressBook::lockedAtStartOpensLater()
{
    QFETCH(bool, byArrow);
    TestDataFolder data;
    data.writeBook(bookOf({"Ann", "Ben"}));
    auto other = std::make_unique<OtherProgram>(data.bookPath());
    QVERIFY(other->exec("BEGIN EXCLUSIVE"));

    BookWindow w(data.path());
    QCOMPARE(w.messages.size(), 1);
    QCOMPARE(w.messages[0].text, "The address book " + QDir::toNativeSeparators(data.bookPath())
                                     + " could not be opened: it is locked by another program.");
    QCOMPARE(w.texts(), QStringList(5, QString()));
    QVERIFY(w.box(0)->isReadOnly());

    QVERIFY(other->exec("ROLLBACK"));
    if (byArrow) {
        w.click(BookControl::Next);
    } else {
        UserInput::click(w.get<PictureButton>("Command12"));
        UserInput::click(w.get<Label>("Label20"));
    }
    QCOMPARE(w.texts(), (QStringList{"Ann", "at Ann", "", "", ""}));
    QVERIFY(!w.box(0)->isReadOnly());
    w.type(0, "Anna");
    w.click(BookControl::Next);
    QCOMPARE(w.box(0)->text(), QStringLiteral("Ben"));
    QCOMPARE(other->names(), (QStringList{"'Anna'", "'Ben'"}));
    QCOMPARE(w.messages.size(), 1);
}

// A book that may only be read when the window opens, made writable
// meanwhile: the next try writes, on the same row, and nothing typed is lost.
void TestAddressBook::readOnlyBookBecomesWritable()
{
    TestDataFolder data;
    data.writeBook(bookOf({"Ann", "Ben", "Cy"}));
    const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    QVERIFY(QFile::setPermissions(data.bookPath(), readOnly));
    QVERIFY(QFile::setPermissions(data.path(), QFile::permissions(data.path()) | QFile::ExeGroup | QFile::ExeOther
                                                   | QFile::ReadOther));
    std::unique_ptr<BookWindow> w;
    {
        AsOrdinaryUser user;
        if (!user.ok())
            QSKIP("cannot act as an ordinary user here");
        w = std::make_unique<BookWindow>(data.path());
        QVERIFY(w->messages.isEmpty());
        w->click(BookControl::Next);
        w->type(0, "Benjamin");
        w->click(BookControl::Next);
        QCOMPARE(w->messages.size(), 1);
        QVERIFY2(w->messages[0].text.contains("the file is read-only"), qPrintable(w->messages[0].text));
        QCOMPARE(w->box(0)->text(), QStringLiteral("Benjamin"));
    }
    // Made writable (its folder too, for the engine's journal beside it).
    QVERIFY(QFile::setPermissions(data.bookPath(), readOnly | QFile::WriteOwner | QFile::WriteGroup
                                                       | QFile::WriteOther));
    QVERIFY(QFile::setPermissions(data.path(), QFile::permissions(data.path()) | QFile::WriteGroup
                                                   | QFile::WriteOther));
    {
        AsOrdinaryUser user;
        QVERIFY(user.ok());
        w->click(BookControl::Next);
        QCOMPARE(w->messages.size(), 1);
        QCOMPARE(w->box(0)->text(), QStringLiteral("Cy"));
        // Written to the row it was typed on, the second.
        QCOMPARE(OtherProgram(data.bookPath()).names(), (QStringList{"'Ann'", "'Benjamin'", "'Cy'"}));
        w->type(0, "Cyrus");
        QVERIFY(w->window->close());
        w.reset();
    }
    QCOMPARE(OtherProgram(data.bookPath()).names(), (QStringList{"'Ann'", "'Benjamin'", "'Cyrus'"}));
}

// At start, a book that cannot be opened is reported over the window once
// it is on screen, not before it.
void TestAddressBook::openingMessageComesOverTheShownWindow()
{
    TestDataFolder data;
    QFile::remove(data.bookPath());
    bool windowShownWhenAsked = false;
    int asked = 0;
    ManualTimerScheduler clock; // outlives the window's timers
    std::unique_ptr<BrowserWindow> window;
    ScopedDialogResponder answer([&](const Dialogs::Request &r) {
        if (r.icon == QMessageBox::Critical) {
            ++asked;
            windowShownWhenAsked = window && window->isVisible() && window->windowHandle()->isExposed();
        }
        return QString();
    });
    window = std::make_unique<BrowserWindow>(recordingOptions(data.path(), &clock));
    QTest::qWait(100);
    QCOMPARE(asked, 0); // not before the window
    window->show();
    QTRY_COMPARE(asked, 1);
    QVERIFY(windowShownWhenAsked);
}

// ---- Default data -------------------------------------------------------

void TestAddressBook::preparationMakesTheDefaultBook()
{
    QTemporaryDir home;
    QVERIFY(prepare(home.path()));
    const QString folder = home.path() + "/orvexa";
    {
        OtherProgram book(folder + "/db1.sqlite");
        const QList<QStringList> columns = book.select("SELECT name, type, pk FROM pragma_table_info('book')");
        const QList<QStringList> expected = {{"id", "INTEGER", "1"},          {"Name", "TEXT", "0"},
                                             {"Address", "TEXT", "0"},        {"Telephone#", "TEXT", "0"},
                                             {"Email Address", "TEXT", "0"}, {"Website Address", "TEXT", "0"}};
        QCOMPARE(columns, expected);
        QCOMPARE(book.rows(), QList<QStringList>(92, QStringList(5, "''")));
    }

    // The program opens it as it is and writes into its rows.
    BookWindow w(folder);
    QVERIFY(w.messages.isEmpty());
    w.type(0, "Naomi");
    w.click(BookControl::Last);
    w.type(0, "Boaz");
    QVERIFY(w.window->close());
    const QStringList names = OtherProgram(folder + "/db1.sqlite").names();
    QCOMPARE(names.size(), 92);
    QCOMPARE(names.first(), QStringLiteral("'Naomi'"));
    QCOMPARE(names.last(), QStringLiteral("'Boaz'"));
}

void TestAddressBook::preparationLeavesExistingFileAlone_data()
{
    QTest::addColumn<QStringList>("book");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("a book of one's own") << bookOf({"Mine"}) << QByteArray();
    QTest::newRow("a file that is no database") << QStringList() << QByteArray("not a database\n");
    QTest::newRow("an empty file") << QStringList() << QByteArray();
}

void TestAddressBook::preparationLeavesExistingFileAlone()
{
    QFETCH(QStringList, book);
    QFETCH(QByteArray, bytes);

    TestDataFolder data;
    QVERIFY(QDir(data.path()).mkdir("orvexa"));
    const QString path = data.path() + "/orvexa/db1.sqlite";
    if (!book.isEmpty()) {
        data.writeBook(book);
        QVERIFY(QFile::rename(data.bookPath(), path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const QDateTime longAgo = QDateTime::currentDateTimeUtc().addDays(-3);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }
    const QByteArray before = contentOf(path);

    QVERIFY(prepare(data.path()));
    QCOMPARE(contentOf(path), before);
    QCOMPARE(QFileInfo(path).lastModified().toUTC().toSecsSinceEpoch(), longAgo.toSecsSinceEpoch());
    QCOMPARE(QDir(data.path() + "/orvexa").entryList({"*db1*"}, QDir::Files | QDir::Hidden), QStringList{"db1.sqlite"});
}

QTEST_MAIN(TestAddressBook)
#include "tst_addressbook.moc"
