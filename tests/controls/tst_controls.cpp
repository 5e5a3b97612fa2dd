// The registry of the design's controls: built from a table, found again by
// name, and loud about a name that names nothing.
#include "controls/design.h"
#include "controls/label.h"
#include "controls/picturebutton.h"

#include <QTest>

class TestControls : public QObject
{
    Q_OBJECT
private slots:
    void unknownNamesAreReported();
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
    QCOMPARE(controls.requireAll({"okk"}), ControlList{});
    QVERIFY(!controls.require<PictureButton>("caption"));
    QCOMPARE(controls.missing(), (QStringList{"okk", "caption"}));
}

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
