// A parent's settings as the browser keeps them: the level and sites, the
// password only as a hash, a damaged file read as the default level, and
// wrong tries that make the next one wait.
#include "family/familysettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Runs FamilySettings on a file in a temporary folder. What must last is written by one object and
// read by a second one on the same path, so the values can only come from the file. The tests of
// waiting hand the time to check() as an argument, which lets them step through the seconds
// without any real delay.
class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void keptAndReadBack();
    void damagedFileMeansTheDefault_data();
    void damagedFileMeansTheDefault();
    void wrongTriesWait();
};

namespace {
const QString Password = QStringLiteral("lamb of God");

// A file that cannot be opened gives an empty array. The search for the hash then fails, although
// the one for the clear password would pass.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}

void TestSettings::keptAndReadBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("family.json");
    FamilySettings fresh(path);
    QString why;
    QVERIFY(fresh.read(&why)); // no file: the defaults
    QCOMPARE(fresh.level, FamilyLevel::Children);
    QVERIFY(!fresh.hasPassword());

    // "short" has five characters, one fewer than the least allowed.
    QVERIFY(!FamilySettings::acceptable("short", &why));
    QVERIFY(why.contains("at least 6 characters"));
    QVERIFY(fresh.setPassword(Password, &why));
    fresh.level = FamilyLevel::Teenagers;
    fresh.approvedSites = {"http://www.webspace.example/prayer4u2/"};
    fresh.closedSites = {"games.example"};
    QVERIFY2(fresh.write(&why), qPrintable(why));
    const QByteArray kept = contentOf(path);
    QVERIFY(!kept.contains(Password.toUtf8()));
    // An encoded Argon2id hash begins with this marker.
    QVERIFY(kept.contains("$argon2id$"));

    FamilySettings again(path);
    QVERIFY(again.read(&why));
    QCOMPARE(again.level, FamilyLevel::Teenagers);
    QCOMPARE(again.approvedSites, fresh.approvedSites);
    QCOMPARE(again.closedSites, fresh.closedSites);
    qint64 wait = 0;
    QCOMPARE(again.check(Password, QDateTime::currentDateTimeUtc(), &wait), FamilySettings::Check::Right);
}

void TestSettings::damagedFileMeansTheDefault_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("not JSON") << QByteArray("level: adults");
    QTest::newRow("no such level") << QByteArray(R"({"level": "grown-ups"})");
    // Here a missing level counts as damage, whereas the administrator's policy may leave it out.
    QTest::newRow("no level") << QByteArray(R"({"approvedSites": []})");
    // The level is valid, but a clear password makes the whole file count as damaged, so adults is
    // not taken over.
    QTest::newRow("a password kept in the clear") << QByteArray(R"({"level": "adults", "password": "secret!"})");
    QTest::newRow("sites not a list") << QByteArray(R"({"level": "adults", "closedSites": 3})");
}

void TestSettings::damagedFileMeansTheDefault()
{
    QFETCH(QByteArray, text);
    QTemporaryDir dir;
    const QString path = dir.filePath("family.json");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    FamilySettings settings(path);
    QString why;
    // A failed read still leaves the object usable, with the default level and no password, as the
    // checks below show.
    QVERIFY(!settings.read(&why));
    QVERIFY2(why.contains("is damaged") && why.endsWith("the level is children"), qPrintable(why));
    QCOMPARE(settings.level, FamilyLevel::Children);
    QVERIFY(!settings.hasPassword());
}

void TestSettings::wrongTriesWait()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("family.json");
    FamilySettings settings(path);
    QString why;
    QVERIFY(settings.setPassword(Password, &why));
    // A fixed start makes the remaining seconds below exact.
    QDateTime now = QDateTime::fromString("2026-12-14T10:00:00Z", Qt::ISODate);
    qint64 wait = 0;
    // These misses are all answered as wrong at the same moment, so none of them has to wait for
    // the one before. The last one starts the first wait.
    for (int i = 0; i < FamilySettings::FreeMisses; ++i)
        QCOMPARE(settings.check("wrong one", now, &wait), FamilySettings::Check::Wrong);
    // The next try waits 30 s, even with the right password.
    QCOMPARE(settings.check(Password, now.addSecs(10), &wait), FamilySettings::Check::Wait);
    // 10 of the 30 seconds have passed, so 20 are left.
    QCOMPARE(wait, 20);
    // Kept in the file: a new start waits as well.
    QVERIFY(settings.write(&why));
    FamilySettings restarted(path);
    QVERIFY(restarted.read(&why));
    QCOMPARE(restarted.check(Password, now.addSecs(10), &wait), FamilySettings::Check::Wait);
    // After the wait one more miss doubles it.
    now = now.addSecs(30);
    // At exactly 30 s the wait is over, so this try is judged and found wrong. Tries turned away
    // during the wait do not count as misses, or the next wait would be longer than 60 s.
    QCOMPARE(restarted.check("wrong again", now, &wait), FamilySettings::Check::Wrong);
    QCOMPARE(restarted.check(Password, now.addSecs(59), &wait), FamilySettings::Check::Wait);
    // The new wait runs 60 s from the latest miss: at 59 s one second is left, and at 60 s the
    // password is accepted.
    QCOMPARE(wait, 1);
    QCOMPARE(restarted.check(Password, now.addSecs(60), &wait), FamilySettings::Check::Right);
    // The right one starts the count afresh.
    QCOMPARE(restarted.check("wrong", now.addSecs(61), &wait), FamilySettings::Check::Wrong);
    // Asked in the same second as the miss before it. Had the old count been kept, that miss would
    // have started another wait.
    QCOMPARE(restarted.check(Password, now.addSecs(61), &wait), FamilySettings::Check::Right);
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
