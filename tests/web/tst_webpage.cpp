// What the web view does by itself as a browser: windows asked for, pop-ups,
// downloads, logins, permissions and a crashed page, against pages served
// on 127.0.0.1.
#include "controls/dialogs.h"
#include "support/pageserver.h"
#include "support/testsupport.h"
#include "web/webview.h"

#include <QAbstractButton>
#include <QFile>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTest>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <csignal>

namespace {

QByteArray page(const char *title, const QByteArray &body = {})
{
    return QByteArray("<html><head><title>") + title + "</title></head><body>" + body + "</body></html>";
}

QByteArray response(const QByteArray &status, const QByteArray &headers, const QByteArray &body)
{
    return "HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: " + QByteArray::number(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
}

QByteArray fileBytes()
{
    QByteArray bytes(3 * 1024 * 1024, Qt::Uninitialized);
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7) ^ (i >> 10));
    return bytes;
}

QVariant evaluate(QWebEngineView *view, const QString &script)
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

// A real click of the mouse on the element, as a user's.
void clickElement(QWebEngineView *view, const QString &id)
{
    const QVariantList r = evaluate(view, QStringLiteral("(function(){var b=document.getElementById('%1')"
                                                         ".getBoundingClientRect();return [b.left+b.width/2,"
                                                         "b.top+b.height/2];})()").arg(id))
                               .toList();
    QWidget *target = view->focusProxy() ? view->focusProxy() : view;
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(r.value(0).toInt(), r.value(1).toInt()));
}

} // namespace

class TestWebPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void windowsAskedForOpenInTheView_data();
    void windowsAskedForOpenInTheView();
    void popUpWithoutClickStaysBlocked();
    void downloadLandsComplete();
    void downloadNameStaysInTheDownloadFolder_data();
    void downloadNameStaysInTheDownloadFolder();
    void cancelledDownloadLeavesNothing();
    void failedDownloadSaysWhy();
    void login_data();
    void login();
    void permissionsAreDenied();
    void crashedPageLoadsAgainThenStops();
    void slowCrashesStopToo();

private:
    QWebEngineView *load(const QString &path, const QString &title);

    PageServer m_server;
    WebView *m_web = nullptr;
    QTemporaryDir m_folder;
    QByteArray m_file = fileBytes();
};

void TestWebPage::initTestCase()
{
    setUpTestApplication();
    QVERIFY(m_server.start());
    m_server.setPage("/b", page("B"));
    m_server.setPage("/c", page("C"));
    m_server.setPage("/links", page("Links", "<a id='blank' href='/b' target='_blank' style='font-size:40px'>blank</a>"
                                             "<br><button id='open' onclick=\"window.open('/c')\" "
                                             "style='font-size:40px'>open</button>"));
    m_server.setPage("/popup", page("Popup", "<script>window.open('/c');</script>"));
    m_server.setHandler("/file.zip", [this](const QByteArray &) {
        return response("200 OK",
                        "Content-Type: application/zip\r\nContent-Disposition: attachment; filename=\"file.zip\"\r\n",
                        m_file);
    });
    // Promises the file and sends only its start.
    m_server.setStuckResponse("/stuck.zip",
                              QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nContent-Disposition: "
                                         "attachment; filename=\"stuck.zip\"\r\nContent-Length: 3145728\r\n\r\n")
                                  + QByteArray(64 * 1024, 'x'));
    // Promises the file, sends its start and hangs up.
    m_server.setHandler("/broken.zip", [](const QByteArray &) {
        return QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nContent-Disposition: attachment; "
                          "filename=\"broken.zip\"\r\nContent-Length: 3145728\r\n\r\n")
            + QByteArray(64 * 1024, 'x');
    });
    m_server.setHandler("/secret", [](const QByteArray &request) {
        if (request.contains("Authorization: Basic " + QByteArray("reader:psalm23").toBase64()))
            return response("200 OK", "Content-Type: text/html\r\n", page("Secret"));
        return response("401 Unauthorized", "Content-Type: text/html\r\nWWW-Authenticate: Basic realm=\"Members\"\r\n",
                        page("Refused"));
    });
    m_server.setPage("/permissions",
                     page("Asking", "<script>Notification.requestPermission().then("
                                    "function(p){document.title='notifications:'+p;});</script>"));
    m_server.setPage("/a", page("A"));
}

void TestWebPage::init()
{
    // Whatever a test leaves behind is answered, never left waiting for a person.
    Dialogs::setResponder([](const Dialogs::Request &) { return Dialogs::Answer::cancel(); });
    m_web = new WebView;
    m_web->resize(640, 400);
    m_web->show();
    m_web->startEngine();
}

void TestWebPage::cleanup()
{
    delete m_web;
    m_web = nullptr;
    Dialogs::setResponder({});
}

QWebEngineView *TestWebPage::load(const QString &path, const QString &title)
{
    m_web->Navigate(m_server.url(path).toString());
    QWebEngineView *view = m_web->engineView();
    [&] { QTRY_COMPARE_WITH_TIMEOUT(view->title(), title, 30000); }();
    return view;
}

void TestWebPage::windowsAskedForOpenInTheView_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("title");
    QTest::newRow("target=_blank link") << "blank" << "B";
    QTest::newRow("window.open on a click") << "open" << "C";
}

void TestWebPage::windowsAskedForOpenInTheView()
{
    QFETCH(QString, element);
    QFETCH(QString, title);
    QWebEngineView *view = load("/links", "Links");
    QTest::qWait(200);
    clickElement(view, element);
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), title, 30000);
    QVERIFY(view->history()->canGoBack());
    m_web->GoBack();
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("Links"), 30000);
}

void TestWebPage::popUpWithoutClickStaysBlocked()
{
    const int before = m_server.hits("/c");
    QWebEngineView *view = load("/popup", "Popup");
    QTest::qWait(1500);
    QCOMPARE(view->title(), QStringLiteral("Popup"));
    QCOMPARE(m_server.hits("/c"), before);
}

void TestWebPage::downloadLandsComplete()
{
    const QString target = m_folder.filePath("saved.zip");
    QList<Dialogs::Request> asked;
    ScopedDialogResponder answer([&](const Dialogs::Request &r) -> Dialogs::Answer {
        asked << r;
        return r.kind == Dialogs::Request::SaveFile ? target : QString();
    });
    m_web->Navigate(m_server.url("/file.zip").toString());
    QTRY_VERIFY_WITH_TIMEOUT(!asked.isEmpty(), 30000);
    QCOMPARE(asked[0].kind, Dialogs::Request::SaveFile);
    QCOMPARE(asked[0].suggestion,
             QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) + QStringLiteral("/file.zip"));
    // The progress shows while it runs, names the file, and goes at the end.
    QTRY_VERIFY_WITH_TIMEOUT(QFile(target).size() == m_file.size(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_web->window()->findChild<QProgressDialog *>("download"), 30000);
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() == m_file);
    QCOMPARE(asked.size(), 1); // no message
}

void TestWebPage::downloadNameStaysInTheDownloadFolder_data()
{
    QTest::addColumn<QByteArray>("disposition");
    QTest::addColumn<QString>("offered");
    QTest::newRow("folders up") << QByteArray("attachment; filename=\"../../evil.sh\"") << "evil.sh";
    QTest::newRow("encoded folders up, hidden")
        << QByteArray("attachment; filename*=UTF-8''..%2F..%2F.bashrc") << "bashrc";
    QTest::newRow("absolute") << QByteArray("attachment; filename=\"/etc/cron.d/job\"") << "job";
    QTest::newRow("backslashes") << QByteArray("attachment; filename=\"..\\\\..\\\\start.bat\"") << "start.bat";
    QTest::newRow("only dots") << QByteArray("attachment; filename=\"..\"") << "download";
}

// A server's suggested name can only name a plain file inside the download
// folder; the dialog opens there with that name.
void TestWebPage::downloadNameStaysInTheDownloadFolder()
{
    QFETCH(QByteArray, disposition);
    QFETCH(QString, offered);
    m_server.setHandler("/evil", [disposition](const QByteArray &) {
        return response("200 OK", "Content-Type: application/octet-stream\r\nContent-Disposition: " + disposition
                                      + "\r\n",
                        "echo gotcha\n");
    });
    QList<Dialogs::Request> asked;
    ScopedDialogResponder answer([&](const Dialogs::Request &r) -> Dialogs::Answer {
        asked << r;
        return QString(); // cancel: nothing is written
    });
    m_web->Navigate(m_server.url("/evil").toString());
    QTRY_VERIFY_WITH_TIMEOUT(!asked.isEmpty(), 30000);
    QCOMPARE(asked[0].kind, Dialogs::Request::SaveFile);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QCOMPARE(asked[0].suggestion, folder + QLatin1Char('/') + offered);
}

void TestWebPage::cancelledDownloadLeavesNothing()
{
    const QString target = m_folder.filePath("stuck.zip");
    QList<Dialogs::Request> asked;
    ScopedDialogResponder answer([&](const Dialogs::Request &r) -> Dialogs::Answer {
        asked << r;
        return r.kind == Dialogs::Request::SaveFile ? target : QString();
    });
    m_web->Navigate(m_server.url("/stuck.zip").toString());
    QProgressDialog *progress = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((progress = m_web->window()->findChild<QProgressDialog *>("download")), 30000);
    QVERIFY(progress->labelText().contains("stuck.zip"));
    QVERIFY(!progress->isModal());
    QTest::qWait(500);
    QAbstractButton *cancel = progress->findChild<QAbstractButton *>();
    QVERIFY(cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 2, 30000);
    QCOMPARE(asked[1].kind, Dialogs::Request::Message);
    QVERIFY2(asked[1].text.contains("cancelled"), qPrintable(asked[1].text));
    QTest::qWait(500);
    QVERIFY(!QFile::exists(target));
    QVERIFY(!QFile::exists(target + ".download"));
}

void TestWebPage::failedDownloadSaysWhy()
{
    const QString target = m_folder.filePath("broken.zip");
    QList<Dialogs::Request> asked;
    ScopedDialogResponder answer([&](const Dialogs::Request &r) -> Dialogs::Answer {
        asked << r;
        return r.kind == Dialogs::Request::SaveFile ? target : QString();
    });
    m_web->Navigate(m_server.url("/broken.zip").toString());
    QTRY_VERIFY_WITH_TIMEOUT(asked.size() >= 2 && asked.last().kind == Dialogs::Request::Message, 60000);
    QTest::qWait(1000);
    QCOMPARE(asked.size(), 2); // asked where once, then told why
    QVERIFY2(asked[1].text.startsWith("The download of broken.zip failed: "), qPrintable(asked[1].text));
    QVERIFY2(!asked[1].text.contains("by the user"), qPrintable(asked[1].text));
    QVERIFY(!QFile::exists(target));
    QVERIFY(!QFile::exists(target + ".download"));
}

void TestWebPage::login_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("title");
    QTest::newRow("right answer") << false << "Secret";
    QTest::newRow("cancel") << true << "Refused";
}

void TestWebPage::login()
{
    QFETCH(bool, cancel);
    QFETCH(QString, title);
    QList<Dialogs::Request> asked;
    ScopedDialogResponder answer([&](const Dialogs::Request &r) {
        asked << r;
        return cancel ? Dialogs::Answer::cancel() : Dialogs::Answer::login("reader", "psalm23");
    });
    load("/secret", title);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].kind, Dialogs::Request::Login);
    QVERIFY(asked[0].text.contains("127.0.0.1"));
    QVERIFY(asked[0].text.contains("Members"));
}

void TestWebPage::permissionsAreDenied()
{
    QWebEngineView *view = m_web->engineView();
    m_web->Navigate(m_server.url("/permissions").toString());
    QTRY_VERIFY_WITH_TIMEOUT(view->title().startsWith("notifications:"), 30000);
    QCOMPARE(view->title(), QStringLiteral("notifications:denied"));
}

void TestWebPage::crashedPageLoadsAgainThenStops()
{
    QWebEngineView *view = load("/a", "A");
    const int hits = m_server.hits("/a");

    ::kill(pid_t(view->page()->renderProcessPid()), SIGKILL);
    QTRY_VERIFY_WITH_TIMEOUT(m_server.hits("/a") == hits + 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("A"), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(view->page()->renderProcessPid() > 0, 30000);

    // Failing again at once: a plain page that says so, with the address.
    ::kill(pid_t(view->page()->renderProcessPid()), SIGKILL);
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("This page stopped working"), 30000);
    const QString text = evaluate(view, "document.body.innerText").toString();
    QVERIFY2(text.contains(m_server.url("/a").toString()), qPrintable(text));

    // And the view goes on working.
    load("/b", "B");
}

// A page whose render process dies only after a while (one that eats
// memory): the second crash of the same address shows the stopped page,
// however long after the first; another address gets its own reload.
void TestWebPage::slowCrashesStopToo()
{
    QWebEngineView *view = load("/a", "A");
    const int hits = m_server.hits("/a");
    ::kill(pid_t(view->page()->renderProcessPid()), SIGKILL);
    QTRY_VERIFY_WITH_TIMEOUT(m_server.hits("/a") == hits + 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("A"), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(view->page()->renderProcessPid() > 0, 30000);

    QTest::qWait(11000); // longer than any "at once"
    ::kill(pid_t(view->page()->renderProcessPid()), SIGKILL);
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("This page stopped working"), 30000);
    QCOMPARE(m_server.hits("/a"), hits + 1);

    // Another page crashing is loaded again once.
    const int hitsB = m_server.hits("/b");
    load("/b", "B");
    QTRY_VERIFY_WITH_TIMEOUT(view->page()->renderProcessPid() > 0, 30000);
    ::kill(pid_t(view->page()->renderProcessPid()), SIGKILL);
    QTRY_VERIFY_WITH_TIMEOUT(m_server.hits("/b") == hitsB + 2, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("B"), 30000);
}

QTEST_MAIN(TestWebPage)
#include "tst_webpage.moc"
