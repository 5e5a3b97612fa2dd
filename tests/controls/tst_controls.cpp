// The registry of the design's controls: built from a table, found again by
// name, and loud about a name that names nothing.
#include "controls/design.h"
#include "controls/label.h"
#include "controls/picturebutton.h"

#include <QRegularExpression>
#include <QTest>

// Builds small tables of controls on a bare window, then checks what lookups return and which
// critical messages come out. The expected messages are announced before the call that causes
// them, since QtTest fails a test whose announced message never arrives. The checks run only where
// QT_NO_DEBUG is defined; elsewhere QSKIP leaves the test early.
class TestControls : public QObject
{
    Q_OBJECT
private slots:
    void unknownNamesAreReported();
    void designFaultsAreReported();
};

void TestControls::unknownNamesAreReported()
{
#ifndef QT_NO_DEBUG
    QSKIP("a debug build stops at the first unknown name");
#endif
    QWidget window;
    Controls controls;
    controls.build({{.name = "caption", .kind = ControlKind::Label}, {.name = "ok", .kind = ControlKind::PictureButton}},
                   &window, nullptr);
    QVERIFY(controls.require<Label>("caption"));
    QCOMPARE(controls.requireAll({"caption", "ok"}).size(), 2);
    QVERIFY(controls.missing().isEmpty());

    QTest::ignoreMessage(QtCriticalMsg, "no control okk of kind QWidget");
    QTest::ignoreMessage(QtCriticalMsg, "no control caption of kind PictureButton");
    // A name that finds nothing adds no null entry: the list comes back empty.
    QCOMPARE(controls.requireAll({"okk"}), ControlList{});
    QVERIFY(!controls.require<PictureButton>("caption"));
    // A control that exists but is asked for as the wrong kind counts as missing too; names stand
    // in the order asked.
    QCOMPARE(controls.missing(), (QStringList{"okk", "caption"}));
}

void TestControls::designFaultsAreReported()
{
#ifndef QT_NO_DEBUG
    QSKIP("a debug build stops at the first fault");
#endif
    QWidget window;
    Controls controls;
    QTest::ignoreMessage(QtCriticalMsg, "two controls named twice");
    QTest::ignoreMessage(QtCriticalMsg, "control view of kind 9 cannot be built here");
    // Only the start is matched; the wording after the colon is left open.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^picture /nonexistent\\.bmp not read: "));
    controls.build({{.name = "twice", .kind = ControlKind::Label},
                    {.name = "twice", .kind = ControlKind::Label},
                    {.name = "view", .kind = ControlKind::WebView},
                    {.name = "logo", .kind = ControlKind::Image, .picture = "/nonexistent.bmp"}},
                   &window, nullptr);
    // The second of a name replaces the first; the rest are built.
    QVERIFY(controls.widget("twice"));
    QVERIFY(!controls.object("view"));
    // An unreadable picture does not cost the control itself.
    QVERIFY(controls.widget("logo"));
}

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
