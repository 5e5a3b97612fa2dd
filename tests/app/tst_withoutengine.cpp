// The window when the web engine module cannot be loaded: the web view's
// area says why, and every other part of the window works as ever.
#include "controls/dialogs.h"
#include "controls/label.h"
#include "editor/printservice.h"
#include "editor/richtextbox.h"
#include "panels/bookcontrol.h"
#include "panels/textbox.h"
#include "support/testsupport.h"
#include "support/userinput.h"
#include "web/webviewhost.h"

#include <QLabel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Takes print jobs without a printer: only what reaches it is checked here.
class RecordingPrintService : public PrintService
{
public:
    QString defaultPrinterName() const override { return QStringLiteral("recorder"); }
    QString printText(const QString &text) override
    {
        printed << text;
        return {};
    }
    QStringList printed;
};

} // namespace

class TestWithoutEngine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpTestApplication(); }
    void everyOtherPartWorks();
};

void TestWithoutEngine::everyOtherPartWorks()
{
    QTemporaryDir emptyModuleFolder;
    RecordingPrintService printer;
    bool quit = false;
    TestWindow w("http://start.example/\r\n", 0, [&](BrowserOptions &o) {
        o.makeWebView = {};
        o.webEngineModule = emptyModuleFolder.filePath("liborvexa-webengine.so");
        o.printService = &printer;
        o.quit = [&quit] { quit = true; };
    });
    QVERIFY(w.showOnScreen());
    w.endSplash();

    // The web view's area says that and why there are no pages.
    auto *host = qobject_cast<WebViewHost *>(w->web());
    QVERIFY(host);
    QTRY_VERIFY(!host->failure().isEmpty());
    QVERIFY(!host->engine());
    auto *message = host->findChild<QLabel *>("engineMissing");
    QVERIFY(message);
    QTRY_VERIFY(message->isVisible());
    QVERIFY2(message->text().contains("web engine could not be loaded"), qPrintable(message->text()));
    QVERIFY2(message->text().contains("liborvexa-webengine"), qPrintable(message->text()));

    // Navigation asks nothing of the missing engine and breaks nothing.
    for (const char *button : {"cmdback", "cmdforward", "cmdstop", "cmdrefresh", "cmdhome", "go", "comstop"})
        UserInput::click(w.widget(button));
    UserInput::click(w.widget("list"));
    UserInput::click(w.widget("site3"));
    QVERIFY(w.widget("websitelist")->isHidden());

    UserInput::click(w.widget("prayerclick"));
    QVERIFY(w.widget("prayers")->isVisible());
    UserInput::click(w.widget("Close1"));
    QVERIFY(w.widget("prayers")->isHidden());

    // The address book writes what is typed.
    UserInput::click(w.widget("Label20"));
    UserInput::click(w.widget("name"));
    UserInput::type(&w.window(), "Ruth");
    UserInput::click(w.get<BookControl>("bookcontrol")->button(BookControl::Next));
    UserInput::click(w.widget("Command12"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check");
        db.setDatabaseName(w.data.bookPath());
        QVERIFY(db.open());
        QSqlQuery query("SELECT \"Name\" FROM book ORDER BY id LIMIT 1", db);
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("Ruth"));
    }
    QSqlDatabase::removeDatabase("check");

    // The clock.
    UserInput::click(w.widget("cmdtime"));
    w.clock.advance(100);
    QVERIFY(!w.get<Label>("label1")->text().isEmpty());

    // The word processor, printing and the way back.
    UserInput::click(w.widget("launch2"));
    UserInput::click(w.widget("textbox"));
    UserInput::type(&w.window(), "Amen");
    UserInput::click(w.widget("Command4"));
    QCOMPARE(printer.printed, QStringList{"Amen"});
    UserInput::click(w.widget("launch1"));
    QVERIFY(message->isVisible());

    UserInput::click(w.widget("cmdexit"));
    QVERIFY(quit);
}

QTEST_MAIN(TestWithoutEngine)
#include "tst_withoutengine.moc"
