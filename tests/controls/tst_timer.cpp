#include "controls/dialogs.h"
#include "controls/timer.h"
#include "support/manualscheduler.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>

class TestTimer : public QObject
{
    Q_OBJECT
private slots:
    void switchingOnKeepsOrStartsCount();
    void shortIntervalsTickAtTheFloor();
    void tickIsNotReentered();
    void deferredTickThenTheInterval();
    void realTimeOthersTickWhileATickWaitsInAModalBox();
    void realTimeDeferredTick();
};

void TestTimer::switchingOnKeepsOrStartsCount()
{
    ManualTimerScheduler clock;
    QObject owner;
    Timer timer(QStringLiteral("T"), 200, true, &owner, &clock);
    QList<qint64> ticks;
    connect(&timer, &Timer::timer, &owner, [&] { ticks << clock.now(); });

    clock.advance(150);
    timer.setEnabled(true); // on already: the count runs on
    clock.advance(100);
    QCOMPARE(ticks, QList<qint64>{200});

    timer.setEnabled(false);
    clock.advanceTo(300);
    timer.setEnabled(true); // off before: a new count from now
    clock.advanceTo(900);
    QCOMPARE(ticks, (QList<qint64>{200, 500, 700, 900}));
    QCOMPARE(timer.property("enabled").toBool(), true);
    QCOMPARE(timer.property("interval").toInt(), 200);
    QCOMPARE(timer.objectName(), QStringLiteral("T"));
}

void TestTimer::shortIntervalsTickAtTheFloor()
{
    ManualTimerScheduler clock;
    QObject owner;
    Timer timer(QStringLiteral("T"), 1, true, &owner, &clock);
    int ticks = 0;
    connect(&timer, &Timer::timer, &owner, [&] { ++ticks; });
    clock.advance(150);
    QCOMPARE(ticks, 150 / Timer::FloorMs);
    QCOMPARE(timer.interval(), 1);
}

void TestTimer::tickIsNotReentered()
{
    // A tick that waits in a modal box while time passes: the same timer
    // does not tick again, another one goes on ticking.
    ManualTimerScheduler clock;
    QObject owner;
    Timer slow(QStringLiteral("slow"), 100, true, &owner, &clock);
    Timer other(QStringLiteral("other"), 100, true, &owner, &clock);
    int slowTicks = 0, otherTicks = 0, depth = 0, maxDepth = 0;
    connect(&slow, &Timer::timer, &owner, [&] {
        ++slowTicks;
        maxDepth = qMax(maxDepth, ++depth);
        if (slowTicks == 1)
            clock.advance(1000);
        --depth;
    });
    connect(&other, &Timer::timer, &owner, [&] { ++otherTicks; });
    clock.advanceTo(100);
    QCOMPARE(slowTicks, 1);
    QCOMPARE(maxDepth, 1);
    QCOMPARE(otherTicks, 11);
    clock.advanceTo(1200);
    QCOMPARE(slowTicks, 2);
}

void TestTimer::deferredTickThenTheInterval()
{
    ManualTimerScheduler clock;
    QObject owner;
    Timer timer(QStringLiteral("T"), 100, true, &owner, &clock);
    QList<qint64> ticks;
    connect(&timer, &Timer::timer, &owner, [&] { ticks << clock.now(); });

    clock.advanceTo(100);
    timer.deferNextTick(350);
    timer.deferNextTick(50); // no sooner than the interval: changes nothing
    timer.setEnabled(true); // on already: the deferred count runs on
    clock.advanceTo(700);
    QCOMPARE(ticks, (QList<qint64>{100, 450, 550, 650}));
    QCOMPARE(timer.interval(), 100);

    // Off and on again: a new count at the interval, the deferral gone.
    timer.deferNextTick(1000);
    timer.setEnabled(false);
    timer.deferNextTick(1000); // off: nothing to defer
    timer.setEnabled(true);
    clock.advanceTo(900);
    QCOMPARE(ticks, (QList<qint64>{100, 450, 550, 650, 800, 900}));
}

// One timer's tick waits in a real modal box (a nested event loop) for a
// second: another timer ticks on meanwhile, on Qt's real timers.
void TestTimer::realTimeOthersTickWhileATickWaitsInAModalBox()
{
    QObject owner;
    Timer modal(QStringLiteral("modal"), 2, true, &owner);
    Timer other(QStringLiteral("other"), 100, true, &owner);
    int modalTicks = 0, otherTicks = 0, otherTicksInBox = -1;
    connect(&other, &Timer::timer, &owner, [&] { ++otherTicks; });
    connect(&modal, &Timer::timer, &owner, [&] {
        ++modalTicks;
        const int before = otherTicks;
        QMessageBox box(QMessageBox::Information, Dialogs::AppTitle, QStringLiteral("wait"));
        QTimer::singleShot(1000, &box, &QMessageBox::accept);
        box.exec();
        otherTicksInBox = otherTicks - before;
        modal.setEnabled(false);
    });
    QTRY_VERIFY_WITH_TIMEOUT(!modal.isEnabled(), 20000);
    QCOMPARE(modalTicks, 1);
    // A second of 100 ms ticks; a loaded machine may lose most of them.
    QVERIFY2(otherTicksInBox >= 3, qPrintable(QString::number(otherTicksInBox)));
}

void TestTimer::realTimeDeferredTick()
{
    QObject owner;
    Timer timer(QStringLiteral("T"), 1, true, &owner);
    QElapsedTimer elapsed;
    QList<qint64> ticks;
    connect(&timer, &Timer::timer, &owner, [&] {
        ticks << elapsed.elapsed();
        if (ticks.size() == 1)
            timer.deferNextTick(600);
    });
    elapsed.start();
    QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 3, 20000);
    // Not before its time, and the interval again after it.
    QVERIFY2(ticks[1] - ticks[0] >= 590, qPrintable(QString::number(ticks[1] - ticks[0])));
    QVERIFY2(ticks[2] - ticks[1] < 590, qPrintable(QString::number(ticks[2] - ticks[1])));
}

QTEST_MAIN(TestTimer)
#include "tst_timer.moc"
