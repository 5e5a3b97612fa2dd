// The data folder's layout as the README gives it, and the preparation step
// making the files the program then reads there.
#include "base/datafolder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The preparation slot stays last because it changes XDG_DATA_HOME for the whole process and does
// not restore it.
class TestDataFolder : public QObject
{
    Q_OBJECT
private slots:
    void layout();
    void keepsNothingWithoutARoot();
    void preparationMakesWhatTheProgramReads();
};

// Only path strings are compared, so the folder need not exist.
void TestDataFolder::layout()
{
    const DataFolder data(QStringLiteral("/home/ruth/.local/share/orvexa"));
    const QList<QPair<QString, QString>> expected = {
        {data.startPages(), "urls.txt"},
        {data.addressBook(), "db1.sqlite"},
        {data.session(), "session.dat"},
        {data.personalWords(), "words.txt"},
        {data.filters(), "filters"},
        {data.filterIndex(), "filters/index.bin"},
        {data.allowedSites(), "filters/allowed-sites.txt"},
        {data.newerSiteLists(), "filters/sites"},
        {data.siteListUpdates(), "filters/sites/updates.json"},
        {data.webProfile(), "web"},
        {data.profileLock(), "web/profile.lock"},
        {data.downloadsUnderWay(), "web/downloads-under-way.txt"},
        {data.familySettings(), "family.json"},
        {data.places(), "places.sqlite"},
        {data.searchEngine(), "search-engine.txt"},
        {data.clearSiteStorage(), "web/clear-site-storage"},
    };
    for (const auto &[path, relative] : expected)
        QCOMPARE(path, QStringLiteral("/home/ruth/.local/share/orvexa/") + relative);
}

// Paths must be empty, not merely lack a root: "urls.txt" alone would point into the working
// folder.
void TestDataFolder::keepsNothingWithoutARoot()
{
    const DataFolder none;
    QVERIFY(none.keepsNothing());
    for (const QString &path : {none.startPages(), none.addressBook(), none.session(), none.personalWords(),
                                none.filterIndex(), none.allowedSites(), none.newerSiteLists(), none.siteListUpdates(),
                                none.webProfile(), none.downloadsUnderWay()})
        QVERIFY(path.isEmpty());
}

void TestDataFolder::preparationMakesWhatTheProgramReads()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcess prepare;
    // Starts from a copy of the current environment, because setProcessEnvironment() replaces all
    // of it and the script would otherwise lose PATH.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    prepare.setProcessEnvironment(env);
    prepare.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Gives an empty string when the script is not found, hence the check before starting it.
    const QString script = QFINDTESTDATA("../../tools/prepare-data.sh");
    QVERIFY(!script.isEmpty());
    prepare.start(QStringLiteral("bash"), {script});
    // waitForFinished() is also false on a failed start or after two minutes, and the exit code is
    // looked at only once the script has ended.
    QVERIFY(prepare.waitForFinished(120000) && prepare.exitCode() == 0);

    // The earlier setting reached only the child process. This one makes standard() resolve to the
    // folder the script has just filled.
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    const DataFolder data = DataFolder::standard();
    QCOMPARE(data.root(), QDir(home.path()).filePath("orvexa"));
    QVERIFY(QFileInfo(data.startPages()).isFile());
    QVERIFY(QFileInfo(data.addressBook()).isFile());
}

// Provides a QCoreApplication but no GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
