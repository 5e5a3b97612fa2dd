// The level the blocker applies: the administrator's policy first, else the
// parent's settings in this account, else the default; never less than the
// default for a settings file that cannot be read. Family settings as a
// parent meets them: a password chosen, then asked for, and the dialog.
#include "base/datafolder.h"
#include "controls/dialogs.h"
#include "family/familysettings.h"
#include "web/blocker.h"
#include "web/familydialog.h"
#include "web/familygate.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTimer>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// Runs FamilyGate on a real policy file and settings file in a temporary folder and checks the
// level that reaches a Blocker. level() only applies the files; settings() also opens the family
// settings, with scripted answers for the password boxes and key presses for the dialog. Those
// answers must be in place before openSettings, which comes back only when the dialog is closed.
// The rows with a policy need to run as root.
class TestFamilyGate : public QObject
{
    Q_OBJECT
private slots:
    void level_data();
    void level();
    void settings_data();
    void settings();
};

namespace {

// True only if the file opened and took every byte. The file is closed when the function returns,
// so the text is written out before the gate reads it.
bool writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Answers the dialog once it is up, with keys to its window as a user gives
// them; what it showed goes into *seen.
void answerDialog(const QList<int> &keys, QStringList *seen)
{
    // The timer is only set here and fires once openSettings runs the dialog's event loop, so this
    // must be called first. The keys are copied because the caller's list is a temporary; seen is
    // a pointer and has to outlive the dialog.
    QTimer::singleShot(0, [keys, seen] {
        FamilyDialog *dialog = nullptr;
        // The lookup stores the dialog while it waits; another kind of modal window gives null and
        // the wait goes on. After 30 seconds nothing is added to seen, and the comparison in the
        // test fails.
        if (!QTest::qWaitFor([&] { return (dialog = qobject_cast<FamilyDialog *>(QApplication::activeModalWidget())); },
                             30000))
            return;
        if (!QTest::qWaitForWindowActive(dialog)) {
            dialog->reject(); // the test then fails on what it expected
            return;
        }
        // Read before the keys are sent, since Down changes the level and Return closes the
        // dialog.
        auto *level = dialog->findChild<QComboBox *>("familylevel");
        *seen << level->currentText() << (level->isEnabled() ? "can be changed" : "cannot be changed");
        if (auto *byPolicy = dialog->findChild<QLabel *>("familybypolicy"))
            *seen << byPolicy->text();
        for (int key : keys)
            QTest::keyClick(dialog->windowHandle(), Qt::Key(key));
    });
}

}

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
    // The text breaks off inside the string, so it is not JSON: the level falls to children
    // although adults can be read in it.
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
    const auto write = writeFile;
    QVERIFY(QDir().mkpath(data.root()));
    if (!settings.isEmpty())
        QVERIFY(write(data.familySettings(), settings));
    if (!policy.isEmpty())
        QVERIFY(write(dir.filePath("policy.json"), policy));
    // Of the rows that write settings, only the damaged one ends at children. The warning has to
    // be announced before the file is read, and the test fails if it does not come.
    if (level == "children" && !settings.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("family.json is damaged"));
    Blocker blocker(QString(), data);
    FamilyGate(dir.filePath("policy.json")).apply(&blocker, data);
    QCOMPARE(FamilyLevels::name(blocker.level()), level);
}

void TestFamilyGate::settings_data()
{
    QTest::addColumn<bool>("hasPassword");
    QTest::addColumn<QStringList>("typed");    // the passwords typed, in turn
    QTest::addColumn<QByteArray>("policy");    // empty: none
    QTest::addColumn<QStringList>("messages"); // the boxes that came
    QTest::addColumn<QString>("level");        // after Down (where the level can be changed) and Return
                                               // in the dialog; empty: no dialog
    const QString right = "lamb of God";
    QTest::newRow("the first time") << false << QStringList{right, right} << QByteArray() << QStringList()
                                    << "teenagers";
    // The two differ only in the capital of God, so the comparison must heed case.
    QTest::newRow("chosen twice, not the same") << false << QStringList{right, "lamb of god"} << QByteArray()
                                                << QStringList{"The two passwords are not the same. Nothing was changed."}
                                                << "";
    QTest::newRow("too short") << false << QStringList{"amen"} << QByteArray()
                               << QStringList{"The password must have at least 6 characters."} << "";
    QTest::newRow("asked for") << true << QStringList{right} << QByteArray() << QStringList() << "teenagers";
    QTest::newRow("a wrong one") << true << QStringList{"let me in"} << QByteArray()
                                 << QStringList{"That is not the password."} << "";
    QTest::newRow("the level set by a policy") << true << QStringList{right} << QByteArray(R"({"level": "adults"})")
                                               << QStringList() << "adults";
}

void TestFamilyGate::settings()
{
    QFETCH(bool, hasPassword);
    QFETCH(QStringList, typed);
    QFETCH(QByteArray, policy);
    QFETCH(QStringList, messages);
    QFETCH(QString, level);
    // Unlike in level(), just the row with a policy needs root; the others run for any user.
    if (!policy.isEmpty() && ::geteuid() != 0)
        QSKIP("a policy is read only when it belongs to root");
    QTemporaryDir dir;
    const DataFolder data(dir.filePath("data"));
    QVERIFY(QDir().mkpath(data.root()));
    if (hasPassword) {
        FamilySettings settings(data.familySettings());
        QString why;
        QVERIFY(settings.setPassword("lamb of God", &why) && settings.write(&why));
    }
    if (!policy.isEmpty())
        QVERIFY(writeFile(dir.filePath("policy.json"), policy));

    QStringList said;
    // Password boxes get the typed words in turn, and a cancel once they run out, so one box too
    // many does not take from an empty list. Every other request is noted by its text.
    Dialogs::setResponder([&](const Dialogs::Request &request) {
        if (request.kind == Dialogs::Request::Password)
            return typed.isEmpty() ? Dialogs::Answer::cancel() : Dialogs::Answer(typed.takeFirst());
        said << request.text;
        return Dialogs::Answer();
    });
    QStringList seen;
    if (!level.isEmpty())
        answerDialog(policy.isEmpty() ? QList<int>{Qt::Key_Down, Qt::Key_Return} : QList<int>{Qt::Key_Return}, &seen);
    Blocker blocker(QString(), data);
    const FamilyGate gate(dir.filePath("policy.json"));
    gate.apply(&blocker, data);
    gate.openSettings(nullptr, &blocker, data);
    // The responder holds references to typed and said, so it is taken away before a failed check
    // can leave the function.
    Dialogs::setResponder({});

    QCOMPARE(said, messages);
    // A word left over means a password box that never came.
    QVERIFY(typed.isEmpty());
    if (level.isEmpty()) {
        QCOMPARE(blocker.level(), FamilyLevel::Children);
        return;
    }
    QCOMPARE(FamilyLevels::name(blocker.level()), level);
    if (policy.isEmpty()) {
        QCOMPARE(seen, (QStringList{FamilyDialog::shownName(FamilyLevel::Children), "can be changed"}));
    } else {
        QCOMPARE(seen, (QStringList{FamilyDialog::shownName(FamilyLevel::Adults), "cannot be changed",
                                    "Set by the administrator of this computer."}));
    }
    // Kept: the next start has it too.
    Blocker next(QString(), data);
    // A new Blocker knows nothing of the first, so a level the parent chose can come only from the
    // saved settings.
    gate.apply(&next, data);
    QCOMPARE(next.level(), blocker.level());
}

QTEST_MAIN(TestFamilyGate)
#include "tst_familygate.moc"
