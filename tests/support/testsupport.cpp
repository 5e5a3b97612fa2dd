/*
 * Builds what a test of the browser window needs without a real web engine: a temporary data
 * folder, the application's set-up, and window options whose web view only records calls.
 * TestWindow fills its folder, joins it with a manual clock and a recording view, and makes the
 * window from them. After that the test moves the clock, as endSplash() does, and can compare the
 * controls shown with the sorted sets for the two modes.
 */
#include "support/testsupport.h"

#include "app/appsetup.h"
#include "app/browserdesign.h"
#include "controls/dialogs.h"
#include "support/booktable.h"
#include "support/userinput.h"

#include <QApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

TestDataFolder::TestDataFolder()
{
    writeBook(PreparedBook);
}

// The statements run in order, the table before its rows. n starts at 1 and adds 1 while i is
// below 92, so it ends at 92, and each of its rows becomes a book row of five empty strings, not
// nulls.
const QStringList TestDataFolder::PreparedBook = {
    bookTableSql(),
    QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 92) "
                   "INSERT INTO book (\"Name\", \"Address\", \"Telephone#\", \"Email Address\", "
                   "\"Website Address\") SELECT '', '', '', '', '' FROM n"),
};

void TestDataFolder::writeBook(const QStringList &statements) const
{
    QFile::remove(bookPath());
    const QString connection = QStringLiteral("test-book-writer");
    {
        // The inner block ends the database and query objects before removeDatabase(), which needs
        // the connection out of use. The removal frees the name for the next call.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(bookPath());
        if (!db.open())
            qFatal("cannot create %s: %s", qPrintable(bookPath()), qPrintable(db.lastError().text()));
        QSqlQuery query(db);
        for (const QString &statement : statements)
            if (!query.exec(statement))
                qFatal("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
    }
    QSqlDatabase::removeDatabase(connection);
}

void TestDataFolder::writeStartPages(const QByteArray &bytes) const
{
    writeFile(QStringLiteral("urls.txt"), bytes);
}

void TestDataFolder::writeFile(const QString &name, const QByteArray &bytes) const
{
    QFile file(m_dir.filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QString webEngineModuleFile()
{
    return QStringLiteral(ORVEXA_WEBENGINE_MODULE_FILE);
}

void setUpTestApplication()
{
    // Run by hand as by CTest: the lists of sites are never asked of their
    // publisher, only of a port here where nothing answers.
    if (qEnvironmentVariableIsEmpty("ORVEXA_SITE_LIST_SOURCES"))
        qputenv("ORVEXA_SITE_LIST_SOURCES", "http://127.0.0.1:9/");
    setUpApplication();
}

BrowserOptions recordingOptions(const QString &dataFolder, TimerScheduler *scheduler, RecordingWebView **web)
{
    BrowserOptions options;
    options.dataFolder = dataFolder;
    options.scheduler = scheduler;
    // Runs when a view is asked for, not here, so the pointer behind `web` has to stay valid until
    // then.
    options.makeWebView = [web](QWidget *parent) {
        auto *view = new RecordingWebView(parent);
        if (web)
            *web = view;
        return view;
    };
    return options;
}


TestWindow::TestWindow(const QByteArray &startPages, float draw, const std::function<void(BrowserOptions &)> &adjust)
{
    data.writeStartPages(startPages);
    BrowserOptions options;
    options.dataFolder = data.path();
    options.scheduler = &clock;
    options.makeWebView = [this](QWidget *parent) { return web = new RecordingWebView(parent); };
    options.random = [draw] { return draw; };
    options.webEngineModule = webEngineModuleFile();
    // Comes after the defaults, so that a test can replace any of them, and before the window is
    // made from the options.
    if (adjust)
        adjust(options);
    m_window = std::make_unique<BrowserWindow>(options);
}

// m_window is declared after data and clock, so it is destroyed first and both outlive it.
TestWindow::~TestWindow() = default;

void TestWindow::endSplash()
{
    ScopedDialogResponder answer([](const Dialogs::Request &) { return QString(); });
    // The responder above has to be in place while the clock moves, to answer the box that comes
    // up. The clock is never turned back: from 1200 it goes to 5000, at 8000 it stays.
    clock.advanceTo(qMax<qint64>(clock.now(), 5000));
}

bool TestWindow::showOnScreen()
{
    m_window->show();
    return QTest::qWaitForWindowExposed(m_window.get());
}

// The window has to be on screen first, or the key input ends the program. The walk stops when
// `first` comes up again, so an order of a, b, c gives just those three, or after 40 entries.
// Focus on no known control is entered as "?".
QStringList TestWindow::tabChain(const QString &first, bool backwards) const
{
    widget(first)->setFocus();
    QStringList visited;
    for (int i = 0; i < 40; ++i) {
        // Compound controls take the focus with an inner widget.
        QWidget *control = QApplication::focusWidget();
        while (control && !m_window->controls().object(control->objectName()))
            control = control->parentWidget();
        const QString name = control ? control->objectName() : QStringLiteral("?");
        if (i > 0 && name == first)
            break;
        visited << name;
        // The focus widget itself is watched, not the control around it, so a step inside a
        // compound control also counts as a move.
        QWidget *focus = QApplication::focusWidget();
        UserInput::key(m_window.get(), backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                       backwards ? Qt::ShiftModifier : Qt::NoModifier);
        // The web engine passes the focus on only after its page has seen
        // the key, a round trip to another process. Focus that never moves
        // shows in the chain the caller compares.
        (void)QTest::qWaitFor([focus] { return QApplication::focusWidget() != focus; }, 10000);
    }
    return visited;
}

QStringList TestWindow::shownOnWindow() const
{
    // isHidden() tells whether the control itself was hidden, so the list is right even before the
    // window is shown.
    QStringList names;
    for (const ControlDesign &d : browserDesign())
        if (QWidget *control = widget(QString::fromLatin1(d.name)); control && !control->isHidden())
            names << control->objectName();
    names.sort();
    return names;
}

namespace {
// Capitals sort before small letters, so "Wweb" comes before "add". shownOnWindow() sorts in the
// same way, which lets the lists be compared directly.
QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}
}

// As the design gives the two sets: 25 controls in browser mode, 15 in
// word processor mode.
QStringList browserModeSet()
{
    return sorted({"cmdback", "cmdforward", "cmdstop", "cmdhome", "cmdrefresh", "cmdopen", "cmdtime", "cmdexit",
                   "go", "comstop", "address", "cboURL", "credits", "christian", "label1", "ovx0", "ovx1", "Wweb",
                   "site1", "list", "add", "getwebsite", "prayerclick", "Label20", "launch2"});
}

QStringList wordProcessorModeSet()
{
    return sorted({"textbox", "Command1", "Command2", "Command3", "Command5", "Command4", "Option1", "Option2",
                   "Option3", "Option4", "Option5", "Option6", "Option7", "Option8", "launch1"});
}
