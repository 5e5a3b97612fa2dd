// What the web view does by itself as a browser: windows asked for, pop-ups,
// downloads, logins, permissions and a crashed page, against pages served
// on 127.0.0.1.
#include "controls/dialogs.h"
#include "support/pagescript.h"
#include "support/pageserver.h"
#include "support/testsupport.h"
#include "support/userinput.h"
#include "web/enginewebview.h"
#include "web/hangwatch.h"
#include "web/noticebar.h"
#include "web/pagedialogs.h"
#include "web/stoppedpage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QFileInfo>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QProcess>
#include <QProgressDialog>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QStandardPaths>
#include <QTimer>
#include <QTest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <csignal>

namespace {

QByteArray fileBytes()
{
    QByteArray bytes(3 * 1024 * 1024, Qt::Uninitialized);
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7) ^ (i >> 10));
    return bytes;
}

// Notes each box the page asks for and, once a box offers it, stops the
// page's dialogs.
Dialogs::Responder stoppingWhenOffered(QList<Dialogs::Request> &asked)
{
    return [&asked](const Dialogs::Request &r) {
        asked << r;
        return r.offerStop ? Dialogs::Answer().stoppingThePage() : Dialogs::Answer();
    };
}

// Ends the page's render process as a crash would.
void killRenderer(QWebEngineView *view)
{
    ::kill(pid_t(view->page()->renderProcessPid()), SIGKILL);
}

} // namespace

class TestWebPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void windowsAskedForOpenInANewTab_data();
    void windowsAskedForOpenInANewTab();
    void popUpWithoutClickStaysBlocked();
    void downloadLandsComplete();
    void downloadNameStaysInTheDownloadFolder_data();
    void downloadNameStaysInTheDownloadFolder();
    void cancelledDownloadLeavesNothing();
    void failedDownloadSaysWhy();
    void downloadsCannotBuryTheUser_data();
    void downloadsCannotBuryTheUser();
    void downloadFolderIsMadeWhenMissing();
    void partialFilesOfACrashGoAtTheNextStart();
    void login_data();
    void login();
    void loginSaysWhenRefused();
    void repeatedLoginsCanBeStopped();
    void permissionsAreDenied();
    void alertLoopCanBeStopped();
    void stoppedPageDialogsAnswerCancelled();
    void dialogsCountAfreshOnANewPage();
    void leavingAPage();
    void userNavigatesWhileADialogIsUp();
    void printLoopShowsNothing();
    void pageDialogIsModalToNothing();
    void pageTextIsPlainAndBounded();
    void invalidCertificateIsRefused();
    void crashedPageLoadsAgainThenStops();
    void stoppedPageComesBack_data();
    void stoppedPageComesBack();
    void hungPageCanBeLeft_data();
    void hungPageCanBeLeft();

private:
    QWebEngineView *load(const QString &path, const QString &title);
    // Kills the page's render process and waits for the one reload that
    // brings the page back.
    void crashAndWaitForReload(QWebEngineView *view, const QString &path, const QString &title);

    PageServer m_server;
    EngineWebView *m_web = nullptr;
    QTemporaryDir m_folder;
    QByteArray m_file = fileBytes();
};

void TestWebPage::initTestCase()
{
    setUpTestApplication();
    QVERIFY(m_server.start());
    m_server.setPage("/b", PageServer::page("B"));
    m_server.setPage("/c", PageServer::page("C"));
    m_server.setPage("/links",
                     PageServer::page("Links", "<a id='blank' href='/b' target='_blank' "
                                               "style='font-size:40px'>blank</a><br><button id='open' "
                                               "onclick=\"window.open('/c')\" style='font-size:40px'>open</button>"));
    m_server.setPage("/popup",
                     PageServer::page("Popup", "<script>var w = window.open('/c'); "
                                               "document.title = w ? 'Popup opened' : 'Popup blocked';</script>"));
    m_server.setHandler("/file.zip", [this](const QByteArray &) {
        return PageServer::response(
            "200 OK", "Content-Type: application/zip\r\nContent-Disposition: attachment; filename=\"file.zip\"\r\n",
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
            return PageServer::response("200 OK", "Content-Type: text/html\r\n", PageServer::page("Secret"));
        return PageServer::response("401 Unauthorized",
                                    "Content-Type: text/html\r\nWWW-Authenticate: Basic realm=\"Members\"\r\n",
                                    PageServer::page("Refused"));
    });
    m_server.setPage("/permissions",
                     PageServer::page("Asking", "<script>Notification.requestPermission().then("
                                                "function(p){document.title='notifications:'+p;});</script>"));
    m_server.setPage("/a", PageServer::page("A"));
    for (int i = 0; i < 20; ++i)
        m_server.setHandler("/f" + QString::number(i) + ".zip", [this](const QByteArray &) {
            return PageServer::response(
                "200 OK", "Content-Type: application/zip\r\nContent-Disposition: attachment; filename=\"file.zip\"\r\n",
                m_file);
        });
    m_server.setPage("/hung", PageServer::page("Hung", "<script>setTimeout(function () { document.title = 'Looping'; "
                                                       "while (true) {} }, 300);</script>"));
    m_server.setPage("/alerts",
                     PageServer::page("Alerts", "<script>var n = 0; for (var i = 0; i < 1000; ++i) { "
                                                "alert('Pray ' + i); ++n; } "
                                                "document.title = 'alerts done ' + n;</script>"));
    m_server.setPage("/mixed",
                     PageServer::page("Mixed", "<script>alert('one'); alert('two'); var c = confirm('sure?'); "
                                               "var p = prompt('name?', 'x'); document.title = 'c=' + c + ' p=' + p;"
                                               "</script>"));
    m_server.setPage("/oneprompt", PageServer::page("Prompt", "<script>var p = prompt('Your name?', 'Ruth'); "
                                                              "document.title = 'p=' + p;</script>"));
    // Each time the user is asked whether to leave, the page sets its title
    // once the box is answered, if it is still there.
    m_server.setPage("/leave",
                     PageServer::page("Leave", "<button id='here' style='font-size:40px' "
                                               "onclick='window.clicked = true'>here</button><script>var asked = 0; "
                                               "window.onbeforeunload = function (e) { e.preventDefault(); "
                                               "e.returnValue = ''; ++asked; setTimeout(function () { "
                                               "document.title = 'Stayed ' + asked; }); return ''; };</script>"));
    m_server.setPage("/print", PageServer::page("Print", "<script>for (var i = 0; i < 50; ++i) window.print(); "
                                                         "document.title = 'printed';</script>"));
    m_server.setPage("/long", PageServer::page("Long", "<script>alert('<b>bold?</b> ' + 'x'.repeat(1000000)); "
                                                       "document.title = 'long done';</script>"));
    // A page that starts a download every 400 ms, and one that starts twenty at once.
    m_server.setPage("/downloader",
                     PageServer::page("Downloader", "<script>setInterval(function () { var a = "
                                                    "document.createElement('a'); a.href = '/file.zip'; "
                                                    "a.download = ''; a.click(); }, 400);</script>"));
    m_server.setPage("/twenty", PageServer::page("Twenty", "<script>for (var i = 0; i < 20; ++i) { var a = "
                                                           "document.createElement('a'); a.href = '/f' + i + '.zip'; "
                                                           "a.download = ''; a.click(); }</script>"));
    // Twenty pictures behind a login that always refuses; the page's load
    // ends once every one of them is answered.
    QByteArray pictures;
    for (int i = 0; i < 20; ++i)
        pictures += "<img src='/locked/" + QByteArray::number(i) + "'>";
    m_server.setPage("/logins",
                     PageServer::page("Logins", pictures + "<script>addEventListener('load', function () { "
                                                           "document.title = 'Logins loaded'; });</script>"));
    for (int i = 0; i < 20; ++i)
        m_server.setHandler("/locked/" + QString::number(i), [](const QByteArray &) {
            return PageServer::response("401 Unauthorized",
                                        "Content-Type: text/html\r\nWWW-Authenticate: Basic realm=\"Pictures\"\r\n",
                                        PageServer::page("Refused"));
        });
}

void TestWebPage::init()
{
    // Whatever a test leaves behind is answered, never left waiting for a person.
    Dialogs::setResponder([](const Dialogs::Request &) { return Dialogs::Answer::cancel(); });
    m_web = new EngineWebView;
    m_web->resize(640, 400);
    m_web->show();
    m_web->startEngine();
}

void TestWebPage::cleanup()
{
    delete m_web; // may be gone already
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

void TestWebPage::crashAndWaitForReload(QWebEngineView *view, const QString &path, const QString &title)
{
    const int hits = m_server.hits(path);
    killRenderer(view);
    QTRY_VERIFY_WITH_TIMEOUT(m_server.hits(path) == hits + 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), title, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(view->page()->renderProcessPid() > 0, 30000);
}

void TestWebPage::windowsAskedForOpenInANewTab_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("title");
    QTest::newRow("target=_blank link") << "blank" << "B";
    QTest::newRow("window.open on a click") << "open" << "C";
}

void TestWebPage::windowsAskedForOpenInANewTab()
{
    QFETCH(QString, element);
    QFETCH(QString, title);
    QWebEngineView *view = load("/links", "Links");
    PageScript::clickElement(view, element);
    QTRY_COMPARE_WITH_TIMEOUT(m_web->tabCount(), 2, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(m_web->engineView()->title(), title, 30000);
    QCOMPARE(view->title(), QStringLiteral("Links"));
    QVERIFY(!view->history()->canGoBack());
}

void TestWebPage::popUpWithoutClickStaysBlocked()
{
    const int before = m_server.hits("/c");
    load("/popup", "Popup blocked");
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
    // The cleaning itself is tst_downloadname's; these go through the
    // engine's own reading of the header (quoting, encoding, its fallback).
    QTest::newRow("folders up") << QByteArray("attachment; filename=\"../../evil.sh\"") << "evil.sh";
    QTest::newRow("encoded folders up, hidden")
        << QByteArray("attachment; filename*=UTF-8''..%2F..%2F.bashrc") << "bashrc";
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
        return PageServer::response(
            "200 OK", "Content-Type: application/octet-stream\r\nContent-Disposition: " + disposition + "\r\n",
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
    // The engine writes to a partial file beside the chosen one meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(target + ".download"), 30000);
    QAbstractButton *cancel = progress->findChild<QAbstractButton *>();
    QVERIFY(cancel);
    UserInput::click(cancel);
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 2, 30000);
    QCOMPARE(asked[1].kind, Dialogs::Request::Message);
    QVERIFY2(asked[1].text.contains("cancelled"), qPrintable(asked[1].text));
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(target + ".download"), 30000);
    QVERIFY(!QFile::exists(target));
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
    // The download is over once its progress goes and its partial file with it.
    QTRY_VERIFY_WITH_TIMEOUT(!m_web->window()->findChild<QProgressDialog *>("download"), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(target + ".download"), 30000);
    QCOMPARE(asked.size(), 2); // asked where once, then told why
    QVERIFY2(asked[1].text.startsWith("The download of broken.zip failed: "), qPrintable(asked[1].text));
    QVERIFY2(!asked[1].text.contains("by the user"), qPrintable(asked[1].text));
    QVERIFY(!QFile::exists(target));
}

void TestWebPage::downloadsCannotBuryTheUser_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("save"); // the first is saved, else cancelled (Esc)
    QTest::addColumn<QString>("said"); // what the view says of the refusals
    QTest::newRow("one every 400 ms, the first cancelled")
        << "/downloader" << "Downloader" << false << "since you cancelled one";
    QTest::newRow("twenty at once, the first saved")
        << "/twenty" << "Twenty" << true << "the page started it by itself";
}

// One question at a time; once the user cancels one, the page's downloads
// are not started until the user leaves it; each refusal said once, in a
// line of the view, never in another box.
void TestWebPage::downloadsCannotBuryTheUser()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QFETCH(bool, save);
    QFETCH(QString, said);
    QList<Dialogs::Request> asked;
    bool later = false; // the download the user asks for at the end
    ScopedDialogResponder answer([&](const Dialogs::Request &r) -> Dialogs::Answer {
        asked << r;
        // A user takes a while to answer; the page goes on meanwhile.
        QTest::qWait(1500);
        if (later)
            return m_folder.filePath("later.zip");
        return save && asked.size() == 1 ? m_folder.filePath("first.zip") : QString();
    });
    load(path, title);
    QTRY_VERIFY_WITH_TIMEOUT(!asked.isEmpty(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(m_web->noticeBar()->text().contains(said), 30000);
    // No second question however long the page goes on. Nothing tells when
    // the engine is done with the page's downloads (not all of them reach
    // the server), so this looks for a while.
    QTest::qWait(3000);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].kind, Dialogs::Request::SaveFile);
    QVERIFY(m_web->noticeBar()->isVisible());

    // Another page, and this one again: asked about again.
    load("/a", "A");
    QVERIFY(!m_web->noticeBar()->isVisible());
    const qsizetype before = asked.size(); // a download still under way may come late, once
    load(path, title);
    QTRY_VERIFY_WITH_TIMEOUT(asked.size() > before, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_web->window()->findChild<QProgressDialog *>("download"), 30000);
    // Left at once, with refused downloads still coming in: the browser
    // goes on, and a download the user asks for comes.
    load("/a", "A");
    later = true;
    m_web->Navigate(m_server.url("/file.zip").toString());
    QTRY_VERIFY_WITH_TIMEOUT(QFile(m_folder.filePath("later.zip")).size() == m_file.size(), 60000);
}

void TestWebPage::downloadFolderIsMadeWhenMissing()
{
    QTemporaryDir config;
    const QString folder = m_folder.filePath("not yet/Downloads");
    QFile dirs(config.filePath("user-dirs.dirs"));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOWNLOAD_DIR=\"" + QFile::encodeName(folder) + "\"\n");
    dirs.close();
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", before); });
    QList<Dialogs::Request> asked;
    ScopedDialogResponder answer([&](const Dialogs::Request &r) -> Dialogs::Answer {
        asked << r;
        return QString();
    });
    m_web->Navigate(m_server.url("/file.zip").toString());
    QTRY_VERIFY_WITH_TIMEOUT(!asked.isEmpty(), 30000);
    QCOMPARE(asked[0].suggestion, folder + "/file.zip");
    QVERIFY(QFileInfo(folder).isDir());
}

// A download broken off by a crash leaves its partial file; the next start
// removes it, and nothing else.
void TestWebPage::partialFilesOfACrashGoAtTheNextStart()
{
    TestDataFolder data;
    QVERIFY(QDir().mkpath(data.path() + "/web"));
    const QString partial = m_folder.filePath("hymns.zip.download");
    const QString other = m_folder.filePath("psalms.txt");
    for (const QString &path : {partial, other}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("half");
    }
    QFile ledger(data.path() + "/web/downloads-under-way.txt");
    QVERIFY(ledger.open(QIODevice::WriteOnly));
    ledger.write(partial.toUtf8() + "\n" + other.toUtf8() + "\nrelative.download\n");
    ledger.close();

    EngineWebView view(data.path());
    view.startEngine();
    QVERIFY(!QFile::exists(partial));
    QVERIFY(QFile::exists(other));
    QVERIFY(!QFile::exists(ledger.fileName()));

    // A download under way is listed until it ends.
    const QString target = m_folder.filePath("under way.zip");
    ScopedDialogResponder answer([&](const Dialogs::Request &r) -> Dialogs::Answer {
        return r.kind == Dialogs::Request::SaveFile ? target : QString();
    });
    view.Navigate(m_server.url("/stuck.zip").toString());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ledger.fileName()), 30000);
    QVERIFY(ledger.open(QIODevice::ReadOnly));
    QCOMPARE(ledger.readAll(), (target + ".download\n").toUtf8());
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

void TestWebPage::loginSaysWhenRefused()
{
    QList<Dialogs::Request> asked;
    ScopedDialogResponder answer([&](const Dialogs::Request &r) {
        asked << r;
        return asked.size() == 1 ? Dialogs::Answer::login("reader", "wrong") : Dialogs::Answer::login("reader", "psalm23");
    });
    load("/secret", "Secret");
    QCOMPARE(asked.size(), 2);
    QVERIFY2(!asked[0].text.contains("refused"), qPrintable(asked[0].text));
    QVERIFY2(asked[1].text.contains("The user name and password you gave were refused."), qPrintable(asked[1].text));
    // The second login of the page offers to stop its dialogs.
    QVERIFY(!asked[0].offerStop);
    QVERIFY(asked[1].offerStop);
}

// A page that asks for a login again and again: from the second on the box
// offers to stop them, and after that none shows.
void TestWebPage::repeatedLoginsCanBeStopped()
{
    QList<Dialogs::Request> asked;
    ScopedDialogResponder answer([&](const Dialogs::Request &r) {
        asked << r;
        const Dialogs::Answer a = Dialogs::Answer::login("reader", "wrong");
        return r.offerStop ? a.stoppingThePage() : a;
    });
    // The page has loaded once every picture was asked for and answered.
    load("/logins", "Logins loaded");
    for (int i = 0; i < 20; ++i)
        QVERIFY(m_server.hits("/locked/" + QString::number(i)) > 0);
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[0].kind, Dialogs::Request::Login);
    QVERIFY(!asked[0].offerStop);
    QVERIFY(asked[1].offerStop);
}

void TestWebPage::permissionsAreDenied()
{
    QWebEngineView *view = m_web->engineView();
    m_web->Navigate(m_server.url("/permissions").toString());
    QTRY_VERIFY_WITH_TIMEOUT(view->title().startsWith("notifications:"), 30000);
    QCOMPARE(view->title(), QStringLiteral("notifications:denied"));
}

// A site whose certificate no authority vouches for (one made here, for
// 127.0.0.1): the engine shows its error page, and the page itself is never
// asked for.
void TestWebPage::invalidCertificateIsRefused()
{
    QTemporaryDir keys;
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                              "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", keys.filePath("key.pem"), "-out",
                              keys.filePath("cert.pem")});
    QVERIFY2(openssl.waitForFinished(60000) && openssl.exitCode() == 0, openssl.readAll().constData());
    QFile certFile(keys.filePath("cert.pem")), keyFile(keys.filePath("key.pem"));
    QVERIFY(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(&certFile));
    tls.setPrivateKey(QSslKey(&keyFile, QSsl::Rsa));
    QVERIFY(!tls.localCertificate().isNull() && !tls.privateKey().isNull());

    QSslServer server;
    server.setSslConfiguration(tls);
    int handshakes = 0;
    QByteArray requested; // whatever came through the encryption
    connect(&server, &QSslServer::startedEncryptionHandshake, this, [&] { ++handshakes; });
    connect(&server, &QTcpServer::pendingConnectionAvailable, this, [&] {
        while (QTcpSocket *socket = server.nextPendingConnection())
            connect(socket, &QIODevice::readyRead, this, [&requested, socket] { requested += socket->readAll(); });
    });
    QVERIFY(server.listen(QHostAddress::LocalHost));

    QWebEngineView *view = m_web->engineView();
    QList<QWebEngineLoadingInfo> loads;
    connect(view->page(), &QWebEnginePage::loadingChanged, this,
            [&](const QWebEngineLoadingInfo &info) { loads << info; });
    const QUrl url(QStringLiteral("https://127.0.0.1:%1/psalm23.html").arg(server.serverPort()));
    m_web->Navigate(url.toString());
    QTRY_VERIFY_WITH_TIMEOUT(!loads.isEmpty() && loads.last().status() != QWebEngineLoadingInfo::LoadStartedStatus,
                             30000);
    QCOMPARE(loads.last().status(), QWebEngineLoadingInfo::LoadFailedStatus);
    QCOMPARE(loads.last().errorDomain(), QWebEngineLoadingInfo::CertificateErrorDomain);
    QVERIFY(handshakes > 0); // the engine did reach the site
    QTRY_VERIFY_WITH_TIMEOUT(PageScript::evaluate(view, "document.body ? document.body.innerText : ''")
                                 .toString()
                                 .contains("ERR_CERT_AUTHORITY_INVALID"),
                             30000);
    QVERIFY2(requested.isEmpty(), requested.constData());
}

void TestWebPage::crashedPageLoadsAgainThenStops()
{
    QWebEngineView *view = load("/a", "A");
    crashAndWaitForReload(view, "/a", "A");
    if (QTest::currentTestFailed())
        return;

    // Failing again at once: the view says so over the page, with the address.
    const int hits = m_server.hits("/a");
    killRenderer(view);
    QTRY_VERIFY_WITH_TIMEOUT(m_web->stoppedPage()->isVisible(), 30000);
    const QString text = m_web->stoppedPage()->text();
    QVERIFY2(text.contains("This page stopped working"), qPrintable(text));
    QVERIFY2(text.contains(m_server.url("/a").toString()), qPrintable(text));
    QCOMPARE(m_server.hits("/a"), hits);

    // The view goes on working, and another address gets its own reload
    // (the count is by address, however long after its first crash).
    QWebEngineView *viewB = load("/b", "B");
    QTRY_VERIFY_WITH_TIMEOUT(viewB->page()->renderProcessPid() > 0, 30000);
    crashAndWaitForReload(viewB, "/b", "B");
}

void TestWebPage::stoppedPageComesBack_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Refresh") << "refresh";
    QTest::newRow("its Reload button") << "button";
}

// A page that stopped working comes back in a new render process, and the
// history around it stays.
void TestWebPage::stoppedPageComesBack()
{
    QFETCH(QString, how);
    load("/a", "A");
    QWebEngineView *view = load("/b", "B");
    crashAndWaitForReload(view, "/b", "B");
    if (QTest::currentTestFailed())
        return;
    killRenderer(view);
    QTRY_VERIFY_WITH_TIMEOUT(m_web->stoppedPage()->isVisible(), 30000);

    const int hits = m_server.hits("/b");
    if (how == "refresh")
        m_web->Refresh();
    else
        UserInput::click(m_web->stoppedPage()->findChild<QPushButton *>("reload"));
    QTRY_COMPARE_WITH_TIMEOUT(m_server.hits("/b"), hits + 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(view->page()->renderProcessPid() > 0, 30000);
    // Gone once the engine says the load started, which may come after the
    // request has left.
    QTRY_VERIFY_WITH_TIMEOUT(!m_web->stoppedPage()->isVisible(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("B"), 30000);
    m_web->GoBack();
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("A"), 30000);
    // Refresh is an ordinary reload again.
    m_web->GoForward();
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("B"), 30000);
}

void TestWebPage::hungPageCanBeLeft_data()
{
    // How the user answers each "not responding" box: Stop (the default) or Wait.
    QTest::addColumn<QStringList>("answers");
    QTest::newRow("stopped at once") << QStringList{"stop"};
    QTest::newRow("waited once, then stopped") << QStringList{"wait", "stop"};
}

// A page in an endless loop, and the user asks for another page of its
// site: a box says it does not respond; stopped, the new page comes.
void TestWebPage::hungPageCanBeLeft()
{
    QFETCH(QStringList, answers);
    QWebEngineView *view = load("/hung", "Looping");
    QList<Dialogs::Request> asked;
    ScopedDialogResponder answer([&](const Dialogs::Request &r) -> Dialogs::Answer {
        asked << r;
        return answers.value(asked.size() - 1) == "wait" ? Dialogs::Answer::cancel() : Dialogs::Answer();
    });
    QElapsedTimer clock;
    clock.start();
    const int hits = m_server.hits("/a");
    m_web->Navigate(m_server.url("/a").toString());
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("A"), 60000);
    QCOMPARE(asked.size(), answers.size());
    QCOMPARE(asked[0].kind, Dialogs::Request::Question);
    QCOMPARE(asked[0].text, "The page at 127.0.0.1 is not responding.");
    QCOMPARE(asked[0].choices, (QStringList{"Stop the page", "Wait"}));
    QVERIFY(clock.elapsed() >= HangWatch::PatienceMs);
    QVERIFY(m_server.hits("/a") > hits);
    QVERIFY(!m_web->stoppedPage()->isVisible());
    // A page that answers is never asked about.
    load("/b", "B");
    QTest::qWait(HangWatch::PatienceMs + 1000);
    QCOMPARE(asked.size(), answers.size());
}

// The loop of alerts that used to hold the user: the second box offers to
// stop the page's dialogs; ticked, the loop runs out without another box.
void TestWebPage::alertLoopCanBeStopped()
{
    QList<Dialogs::Request> asked;
    ScopedDialogResponder answer(stoppingWhenOffered(asked));
    load("/alerts", "alerts done 1000");
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[0].kind, Dialogs::Request::PageAlert);
    QVERIFY(!asked[0].offerStop);
    QVERIFY2(asked[0].text.contains("Pray 0"), qPrintable(asked[0].text));
    QVERIFY2(asked[0].text.contains("127.0.0.1"), qPrintable(asked[0].text)); // who is speaking
    QVERIFY(asked[1].offerStop);
    QVERIFY2(asked[1].text.contains("Pray 1"), qPrintable(asked[1].text));
    QCOMPARE(PageDialogs::StopText, QStringLiteral("Don't let this page show more dialogs"));
}

void TestWebPage::stoppedPageDialogsAnswerCancelled()
{
    QList<Dialogs::Request> asked;
    ScopedDialogResponder answer(stoppingWhenOffered(asked));
    load("/mixed", "c=false p=null");
    QCOMPARE(asked.size(), 2);

    // Not stopped, a confirm and a prompt are answered as the user does.
    asked.clear();
    ScopedDialogResponder typed([&](const Dialogs::Request &r) {
        asked << r;
        return r.kind == Dialogs::Request::PagePrompt ? Dialogs::Answer("Naomi") : Dialogs::Answer();
    });
    load("/oneprompt", "p=Naomi");
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].kind, Dialogs::Request::PagePrompt);
    QCOMPARE(asked[0].suggestion, QStringLiteral("Ruth"));
    QVERIFY(!asked[0].offerStop); // another page: counted afresh
}

void TestWebPage::dialogsCountAfreshOnANewPage()
{
    QList<Dialogs::Request> asked;
    ScopedDialogResponder answer(stoppingWhenOffered(asked));
    load("/alerts", "alerts done 1000");
    QCOMPARE(asked.size(), 2);
    // The user loads the page again: its dialogs show, and are counted, again.
    m_web->Refresh();
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 4, 30000);
    QVERIFY(!asked[2].offerStop);
    QVERIFY(asked[3].offerStop);
}

// "Leave this page?": asked once the user has touched the page; Stay keeps
// the page, Leave goes; once the page's dialogs are stopped the user
// leaves without being asked.
void TestWebPage::leavingAPage()
{
    QList<Dialogs::Request> asked;
    bool stay = true;
    bool stop = false;
    ScopedDialogResponder answer([&](const Dialogs::Request &r) {
        asked << r;
        Dialogs::Answer a = stay ? Dialogs::Answer::cancel() : Dialogs::Answer();
        return stop ? a.stoppingThePage() : a;
    });
    QWebEngineView *view = load("/leave", "Leave");
    PageScript::clickElement(view, "here"); // a page may only ask once it has been used
    QTRY_VERIFY_WITH_TIMEOUT(PageScript::evaluate(view, "window.clicked === true").toBool(), 30000);
    const int hitsB = m_server.hits("/b");

    m_web->Navigate(m_server.url("/b").toString());
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, 30000);
    QCOMPARE(asked[0].kind, Dialogs::Request::PageLeave);
    // The page runs on once the box is answered, and was never left.
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("Stayed 1"), 30000);
    QCOMPARE(m_server.hits("/b"), hitsB);

    // The second time the box offers to stop the page's dialogs; stopped, it
    // stays this time, and the next time the user just leaves.
    stop = true;
    m_web->Navigate(m_server.url("/b").toString());
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 2, 30000);
    QVERIFY(asked[1].offerStop);
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("Stayed 2"), 30000);
    QCOMPARE(m_server.hits("/b"), hitsB);
    m_web->Navigate(m_server.url("/b").toString());
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("B"), 30000);
    QCOMPARE(asked.size(), 2);
}

// The user goes elsewhere while a page's dialog is up: the dialog ends and
// the page the user asked for comes.
void TestWebPage::userNavigatesWhileADialogIsUp()
{
    int asked = 0;
    ScopedDialogResponder answer([&](const Dialogs::Request &r) {
        // The rest of the loop may keep the page from answering a while.
        if (r.kind == Dialogs::Request::Question)
            return Dialogs::Answer::cancel(); // Wait
        if (++asked == 1)
            m_web->Navigate(m_server.url("/b").toString()); // a click on Home, while the box is up
        return Dialogs::Answer();
    });
    QWebEngineView *view = m_web->engineView();
    m_web->Navigate(m_server.url("/alerts").toString());
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("B"), 30000);
    QCOMPARE(asked, 1); // the page being left shows no more
}

// window.print() in a loop: the browser prints no pages, so nothing shows
// and the page goes on.
void TestWebPage::printLoopShowsNothing()
{
    int asked = 0;
    ScopedDialogResponder answer([&](const Dialogs::Request &) { return ++asked, Dialogs::Answer(); });
    load("/print", "printed");
    QCOMPARE(asked, 0);
}

// The real box: modal to nothing, so the rest of the window takes clicks
// while it is up (the page itself, which waits, takes none); its "stop" box
// is offered from the second one on.
void TestWebPage::pageDialogIsModalToNothing()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *other = new QPushButton(QStringLiteral("Exit"), &window);
    layout->addWidget(other);
    delete m_web;
    m_web = new EngineWebView({}, &window);
    layout->addWidget(m_web);
    window.resize(640, 480);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    m_web->startEngine();
    int clicks = 0;
    connect(other, &QPushButton::clicked, this, [&] { ++clicks; });

    ScopedDialogResponder real([](const Dialogs::Request &) { return Dialogs::Answer::show(); });
    auto shownDialog = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "pagedialog" && w->isVisible())
                return qobject_cast<QDialog *>(w);
        return static_cast<QDialog *>(nullptr);
    };
    // The box waits in an event loop of its own, inside the engine's call:
    // what the user does while it is up is done from a timer in that loop.
    struct
    {
        int step = 0;
        bool nonModal = false;
        bool firstOffersStop = true;
        int clicksWhileUp = 0;
        bool pageTookInput = true;
        QString stopText;
    } seen;
    QTimer user;
    user.setInterval(50);
    connect(&user, &QTimer::timeout, this, [&] {
        QDialog *dialog = shownDialog();
        if (!dialog || !dialog->windowHandle() || !dialog->windowHandle()->isExposed())
            return;
        const QString text = dialog->findChild<QLabel *>("text")->text();
        QAbstractButton *ok = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        if (seen.step == 0 && text.contains("Pray 0")) {
            seen.nonModal = !dialog->isModal() && dialog->windowModality() == Qt::NonModal;
            seen.pageTookInput = m_web->engineView()->isEnabled(); // the page waits for the answer
            seen.firstOffersStop = dialog->findChild<QCheckBox *>("stop") != nullptr;
            // A click on the window's own button, through the window system
            // as a user's comes (where a modal box would block it), gets
            // through.
            UserInput::click(other);
            seen.clicksWhileUp = clicks;
            seen.step = 1;
            UserInput::click(ok);
        } else if (seen.step == 1 && text.contains("Pray 1")) {
            QCheckBox *stop = dialog->findChild<QCheckBox *>("stop");
            seen.step = 2;
            if (stop) {
                seen.stopText = stop->text();
                UserInput::click(stop);
            }
            UserInput::click(ok);
        }
    });
    user.start();
    m_web->Navigate(m_server.url("/alerts").toString());
    QTRY_COMPARE_WITH_TIMEOUT(m_web->engineView()->title(), QStringLiteral("alerts done 1000"), 60000);
    user.stop();
    QCOMPARE(seen.step, 2);
    QVERIFY(seen.nonModal);
    QVERIFY(!seen.firstOffersStop);
    QCOMPARE(seen.clicksWhileUp, 1);
    QVERIFY(!seen.pageTookInput);
    QVERIFY(m_web->engineView()->isEnabled());
    QCOMPARE(seen.stopText, PageDialogs::StopText);
    QVERIFY(!shownDialog());

    delete m_web;
    m_web = nullptr;
}

// A page's words come as plain text of a bounded length.
void TestWebPage::pageTextIsPlainAndBounded()
{
    QList<Dialogs::Request> asked;
    ScopedDialogResponder answer([&](const Dialogs::Request &r) { return asked << r, Dialogs::Answer(); });
    load("/long", "long done");
    QCOMPARE(asked.size(), 1);
    QVERIFY(asked[0].text.size() <= PageDialogs::MaxTextLength + 1);
    QVERIFY2(asked[0].text.contains("<b>bold?</b>"), qPrintable(asked[0].text.left(100)));
}

QTEST_MAIN(TestWebPage)
#include "tst_webpage.moc"
