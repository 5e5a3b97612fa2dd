// The administrator's policy as the browser reads it: a file that only root
// may change sets the level; any other is not used, and a damaged one means
// the default level, each said.
#include "family/policyfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// Writes a policy file for each row of read_data, gives it the row's mode and owner, and compares
// the level that PolicyFile reads and the message it leaves. A row ends in one of three ways: the
// file is used without a word, it is refused and sets no level, or it is damaged and gives the
// default level. The other tests cover the level names and a file that does not exist.
class TestPolicy : public QObject
{
    Q_OBJECT
private slots:
    void levelNames();
    void read_data();
    void read();
    void noFileNoPolicy();
};

void TestPolicy::levelNames()
{
    // Going to the name and back also shows that the names differ: if two levels shared one, at
    // least one of them would come back as the other.
    for (FamilyLevel level :
         {FamilyLevel::YoungChildren, FamilyLevel::Children, FamilyLevel::Teenagers, FamilyLevel::Adults})
        QCOMPARE(FamilyLevels::fromName(FamilyLevels::name(level)), level);
    // Case matters: "adults" is a level's name, "Adults" is not.
    QCOMPARE(FamilyLevels::fromName("Adults"), std::nullopt);
    QCOMPARE(FamilyLevels::Default, FamilyLevel::Children);
}

void TestPolicy::read_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("ownedByRoot");
    QTest::addColumn<QString>("level"); // empty: none set
    QTest::addColumn<QString>("said");  // part of what is said; empty: nothing
    // The refused rows use this same valid text, so only the mode or the owner can be the reason
    // for the refusal.
    const QByteArray full = R"({"level": "young-children", "approvedSites": ["http://www.webspace.example/prayer4u2/"],
                               "closedSites": ["games.example"], "updateLists": false})";
    QTest::newRow("as set") << full << 0644 << true << "young-children" << "";
    QTest::newRow("no level") << QByteArray(R"({"updateLists": true})") << 0644 << true << "" << "";
    QTest::newRow("adults") << QByteArray(R"({"level": "adults"})") << 0600 << true << "adults" << "";
    // The accepted 0644 lets only the owner write. 0646 adds that right for others, and 0664 in
    // the next row for the group.
    QTest::newRow("others may write") << full << 0646 << true << "" << "is not used";
    QTest::newRow("the group may write") << full << 0664 << true << "" << "is not used";
    QTest::newRow("not root's") << full << 0644 << false << "" << "is not used";
    QTest::newRow("not JSON") << QByteArray("level=adults") << 0644 << true << "children" << "is damaged";
    QTest::newRow("no such level") << QByteArray(R"({"level": "grown-ups"})") << 0644 << true << "children"
                                   << "no level is called \"grown-ups\"";
    // The level is valid here, yet the wrong type of closedSites spoils the whole file: the result
    // is children, not adults.
    QTest::newRow("sites not a list") << QByteArray(R"({"level": "adults", "closedSites": "x.example"})") << 0644
                                      << true << "children" << "is damaged";
}

void TestPolicy::read()
{
    QFETCH(QByteArray, text);
    QFETCH(int, mode);
    QFETCH(bool, ownedByRoot);
    QFETCH(QString, level);
    QFETCH(QString, said);
    if (::geteuid() != 0)
        QSKIP("only root can make a file that belongs to root, or give one away");
    QTemporaryDir dir;
    const QString path = dir.filePath("policy.json");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    // Set explicitly, because the mode a new file gets depends on the umask.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
    // The test runs as root here, so the file already belongs to root and only the other case
    // needs a change.
    if (!ownedByRoot)
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);

    QString why;
    const std::optional<Policy> policy = PolicyFile(path).read(&why);
    // An empty `said` needs its own branch, since every string contains the empty one and an
    // unexpected message would pass.
    QVERIFY2(said.isEmpty() ? why.isEmpty() : why.contains(said), qPrintable(why));
    // No policy and a policy without a level both give an empty string; the message checked above
    // tells them apart.
    const QString got = policy && policy->level ? FamilyLevels::name(*policy->level) : QString();
    QCOMPARE(got, level);
    // The policy can be dereferenced here: an absent one would have given an empty level and
    // failed the comparison above.
    if (level == "young-children") {
        QCOMPARE(policy->approvedSites, QStringList{"http://www.webspace.example/prayer4u2/"});
        QCOMPARE(policy->closedSites, QStringList{"games.example"});
        QCOMPARE(policy->updateLists, false);
    }
}

void TestPolicy::noFileNoPolicy()
{
    QTemporaryDir dir;
    QString why;
    QCOMPARE(PolicyFile(dir.filePath("policy.json")).read(&why).has_value(), false);
    // A missing file is no error, so unlike a refused one it leaves no message.
    QVERIFY(why.isEmpty());
}

QTEST_GUILESS_MAIN(TestPolicy)
#include "tst_policy.moc"
