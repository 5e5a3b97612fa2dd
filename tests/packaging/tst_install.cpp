// What `cmake --install` lays out under a prefix of the user's choosing, read
// the way the desktop reads it (menu entry, icon theme, metainfo), and the
// launcher there: it prepares a new user's data folder before the program
// starts and never touches files the user has.

#include "installedfiles.h"
#include "support/command.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

using Result = CommandResult;

Result run(const QString &program, const QStringList &arguments, const QProcessEnvironment &env = {})
{
    return runCommand(program, arguments, env, 300000);
}

// The keys of a desktop entry's main group.
QHash<QString, QString> desktopEntry(const QString &path)
{
    QFile file(path);
    QHash<QString, QString> keys;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inMain = false;
    for (const QString &line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (line.startsWith('['))
            inMain = line == QLatin1String("[Desktop Entry]");
        else if (inMain && line.contains('='))
            keys.insert(line.section('=', 0, 0), line.section('=', 1));
    }
    return keys;
}

int bookRows(const QString &path)
{
    int rows = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(QStringLiteral("SELECT count(*) FROM book WHERE \"Name\" = ''"), db);
            if (query.next())
                rows = query.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return rows;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestInstall : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void layout();
    void icons_data();
    void icons();
    void menuEntryAndMetainfoAgree();
    void launcherPreparesANewUsersDataFolder();
    void launcherKeepsTheUsersFiles();
    void launcherAnswersVersionWithoutPreparing();

private:
    QString path(const QString &relative) const { return m_prefix.filePath(relative); }
    QProcessEnvironment userEnvironment(const QString &home) const;

    QTemporaryDir m_prefix;
    const QString m_id = QStringLiteral(ORVEXA_APP_ID);
};

void TestInstall::initTestCase()
{
    const Result install = run("cmake", {"--install", ORVEXA_BUILD_DIR, "--prefix", m_prefix.path()});
    QVERIFY2(install.exitCode == 0, qPrintable(install.out + install.err));
}

void TestInstall::layout()
{
    QCOMPARE(filesUnder(m_prefix.path()), expectedInstalledFiles());
    for (const char *program : {"bin/orvexa", "libexec/orvexa/orvexa", "libexec/orvexa/prepare-data"})
        QVERIFY2(QFileInfo(path(program)).isExecutable(), program);
}

void TestInstall::icons_data()
{
    QTest::addColumn<int>("size");
    for (const QString &size : QStringLiteral(ORVEXA_ICON_SIZES).split(','))
        QTest::newRow(qPrintable(size + " px")) << size.toInt();
}

// Each size is its own drawing at that size: the asset tool's picture, on a
// transparent ground, filled out to the edges of the square.
void TestInstall::icons()
{
    QFETCH(int, size);
    const QString installed = path(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(m_id));
    const QImage icon(installed);
    QCOMPARE(icon.size(), QSize(size, size));
    QVERIFY(icon.hasAlphaChannel());
    QCOMPARE(icon, QImage(QStringLiteral(ORVEXA_SOURCE_DIR "/assets/icons/%1x%1.png").arg(size)));
    QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(icon.pixel(size - 1, 0)), 0);
    QRect opaque;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (qAlpha(icon.pixel(x, y)) == 255)
                opaque |= QRect(x, y, 1, 1);
    QVERIFY2(opaque.height() >= size * 9 / 10 && opaque.width() >= size * 6 / 10,
             qPrintable(QStringLiteral("opaque part %1 x %2").arg(opaque.width()).arg(opaque.height())));
}

void TestInstall::menuEntryAndMetainfoAgree()
{
    const QString desktopFile = m_id + ".desktop";
    const QHash<QString, QString> entry = desktopEntry(path("share/applications/" + desktopFile));
    QCOMPARE(entry.value("Icon"), m_id);
    // The desktop hands it one address, as the system's web browser.
    QCOMPARE(entry.value("Exec"), QStringLiteral("orvexa %u"));
    QVERIFY(QFileInfo(path("bin/" + entry.value("TryExec"))).isExecutable());
    QVERIFY(entry.value("Categories").split(';').contains("WebBrowser"));
    // Task bars match the window to the entry by its class, which X11 takes
    // from the name of the program the launcher runs.
    QCOMPARE(entry.value("StartupWMClass"), QFileInfo(path("libexec/orvexa/orvexa")).fileName());

    QFile file(path("share/metainfo/" + m_id + ".metainfo.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QHash<QString, QString> values;
    QString releaseVersion;
    QStringList mediaTypes;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        if (name == "release")
            releaseVersion = xml.attributes().value("version").toString();
        else if (name == "mediatype")
            mediaTypes << xml.readElementText();
        else if (name == "id" || name == "launchable" || name == "binary" || name == "project_license")
            values.insert(name, xml.readElementText());
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(values.value("id"), m_id);
    QCOMPARE(values.value("launchable"), desktopFile);
    QVERIFY(QFileInfo(path("bin/" + values.value("binary"))).isExecutable());
    QCOMPARE(releaseVersion, QStringLiteral(ORVEXA_VERSION));
    QCOMPARE(mediaTypes, entry.value("MimeType").split(';', Qt::SkipEmptyParts));
    QVERIFY(mediaTypes.contains("x-scheme-handler/https"));
    QVERIFY(!values.value("project_license").isEmpty());

    // AppStream's own check of an install tree: metainfo, desktop entry and
    // icon together. The id lies under the reserved example domain, whose
    // top-level name the validator does not know; that note may stay.
    const Result validate = run("appstreamcli", {"validate-tree", "--no-net", "--strict",
                                                 "--override=cid-maybe-not-rdns=pedantic", m_prefix.path()});
    QVERIFY2(validate.exitCode == 0, qPrintable(validate.out + validate.err));
}

QProcessEnvironment TestInstall::userEnvironment(const QString &home) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.remove("XDG_DATA_HOME");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

// An argument the program refuses ends it right after the launcher has done
// its part, so the launcher's work can be seen without a window.
void TestInstall::launcherPreparesANewUsersDataFolder()
{
    QTemporaryDir home;
    const Result start = run(path("bin/orvexa"), {"--no-such-option"}, userEnvironment(home.path()));
    QCOMPARE(start.exitCode, 1);
    QVERIFY2(start.err.contains("Unknown option 'no-such-option'"), qPrintable(start.err));
    const QString data = home.filePath(".local/share/orvexa");
    QCOMPARE(contents(data + "/urls.txt"),
             QByteArray("qrc:/pages/welcome.html\r\nqrc:/pages/psalm23.html\r\nqrc:/pages/john316.html\r\n"));
    QCOMPARE(bookRows(data + "/db1.sqlite"), 92);
}

void TestInstall::launcherKeepsTheUsersFiles()
{
    QTemporaryDir home;
    const QString data = home.filePath(".local/share/orvexa");
    QVERIFY(QDir().mkpath(data));
    const QByteArray urls = "http://www.orvexa.example/mine\r\n";
    const QByteArray book = "not even an SQLite file, but the user's own";
    for (const auto &[name, bytes] : {std::pair{"/urls.txt", urls}, std::pair{"/db1.sqlite", book}}) {
        QFile file(data + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QCOMPARE(run(path("bin/orvexa"), {"--no-such-option"}, userEnvironment(home.path())).exitCode, 1);
    QCOMPARE(contents(data + "/urls.txt"), urls);
    QCOMPARE(contents(data + "/db1.sqlite"), book);
    QCOMPARE(QDir(data).entryList(QDir::Files | QDir::Hidden), (QStringList{"db1.sqlite", "urls.txt"}));
}

void TestInstall::launcherAnswersVersionWithoutPreparing()
{
    QTemporaryDir home;
    QProcessEnvironment env = userEnvironment(home.path());
    env.remove("DISPLAY");
    env.insert("QT_QPA_PLATFORM", "xcb");
    const Result version = run(path("bin/orvexa"), {"--version"}, env);
    QCOMPARE(version.exitCode, 0);
    QCOMPARE(version.out, QStringLiteral("Orvexa's Christian Webbrowser " ORVEXA_VERSION "\n"));
    QVERIFY(!QFileInfo::exists(home.filePath(".local/share/orvexa")));
}

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
