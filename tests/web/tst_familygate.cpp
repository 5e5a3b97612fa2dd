// The level the blocker applies: the administrator's policy first, else the
// parent's settings in this account, else the default; never less than the
// default for a settings file that cannot be read.
#include "base/datafolder.h"
#include "web/blocker.h"
#include "web/familygate.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

class TestFamilyGate : public QObject
{
    Q_OBJECT
private slots:
    void level_data();
    void level();
};

void TestFamilyGate::level_data()
{
    QTest::addColumn<QByteArray>("policy");   // empty: none
    QTest::addColumn<QByteArray>("settings"); // empty: none
    QTest::addColumn<QString>("level");
    QTest::newRow("neither") << QByteArray() << QByteArray() << "children";
    QTest::newRow("the parent's") << QByteArray() << QByteArray(R"({"level": "teenagers"})") << "teenagers";
    QTest::newRow("the policy's over the parent's")
        << QByteArray(R"({"level": "adults"})") << QByteArray(R"({"level": "young-children"})") << "adults";
    QTest::newRow("a policy without a level") << QByteArray(R"({"closedSites": ["games.example"]})")
                                              << QByteArray(R"({"level": "teenagers"})") << "teenagers";
    QTest::newRow("damaged settings") << QByteArray() << QByteArray(R"({"level": "adults)") << "children";
}

void TestFamilyGate::level()
{
    QFETCH(QByteArray, policy);
    QFETCH(QByteArray, settings);
    QFETCH(QString, level);
    if (::geteuid() != 0)
        QSKIP("a policy is read only when it belongs to root");
    QTemporaryDir dir;
    const DataFolder data(dir.filePath("data"));
    const auto write = [](const QString &path, const QByteArray &text) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    QVERIFY(QDir().mkpath(data.root()));
    if (!settings.isEmpty())
        QVERIFY(write(data.familySettings(), settings));
    if (!policy.isEmpty())
        QVERIFY(write(dir.filePath("policy.json"), policy));
    if (level == "children" && !settings.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("family.json is damaged"));
    Blocker blocker(QString(), data);
    FamilyGate(dir.filePath("policy.json")).apply(&blocker, data);
    QCOMPARE(FamilyLevels::name(blocker.level()), level);
}

QTEST_MAIN(TestFamilyGate)
#include "tst_familygate.moc"
