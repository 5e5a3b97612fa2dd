/*
 * Drives the window through a clock that the tests move by hand, so a click and the tick that
 * follows it land on exact milliseconds. label1 is checked against a fixed rhythm of 2500 ms that
 * starts with the first click on cmdtime, and the pictures ovx0 and ovx1 against a timeline of
 * offsets from the moment blinking starts. The tests end the splash or step through it before they
 * look at either. The last test builds a plain BrowserWindow instead and waits in real time, to
 * see that the same behaviour holds with the event loop running.
 */
#include "app/credits.h"
#include "app/timetext.h"
#include "controls/dialogs.h"
#include "controls/image.h"
#include "controls/label.h"
#include "support/testsupport.h"
#include "support/userinput.h"

#include <QAbstractButton>
#include <QRegularExpression>
#include <QTest>

namespace {
// Which logo picture a person sees: ovx1 lies above ovx0.
QString logoSeen(const TestWindow &w)
{
    if (!w.widget("ovx1")->isHidden())
        return QStringLiteral("ovx1");
    return w.widget("ovx0")->isHidden() ? QStringLiteral("none") : QStringLiteral("ovx0");
}
// Gives one character for each picture, "-" when hidden. Unlike logoSeen it tells "01", both shown
// at once, from "-1", though a person sees ovx1 either way.
QString logoState(const TestWindow &w)
{
    return QStringLiteral("%1%2").arg(w.widget("ovx0")->isHidden() ? "-" : "0").arg(w.widget("ovx1")->isHidden() ? "-" : "1");
}
}

// Each test builds its own window, so none depends on what another left behind.
class TestClockAndLogo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpTestApplication(); }
    void timeTextHasNoDateOrZone_data();
    void timeTextHasNoDateOrZone();
    void clockKeepsItsRhythm();
    void clockAcrossModes();
    void logoBlinksFromEachStart();
    void blinkShowsNoWidget();
    void creditsBoxWhileLogoBlinks();
    void exitEndsAtOnce();
    void clockAndLogoInRealTime();
};

void TestClockAndLogo::timeTextHasNoDateOrZone_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::newRow("twelve-hour") << QLocale(QLocale::English, QLocale::UnitedStates) << "3:07:45 PM";
    QTest::newRow("twenty-four-hour") << QLocale(QLocale::German, QLocale::Germany) << "15:07:45";
    QTest::newRow("C") << QLocale::c() << "15:07:45";
}

void TestClockAndLogo::timeTextHasNoDateOrZone()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    // An afternoon hour tells the formats apart: 15 must become 3 with PM in the twelve-hour row
    // and stay 15 in the others. The minute 7 shows that the leading zero is kept.
    QCOMPARE(longTimeText(QTime(15, 7, 45), locale), text);
}

void TestClockAndLogo::clockKeepsItsRhythm()
{
    TestWindow w;
    w.endSplash();
    QVERIFY(w.showOnScreen());
    auto *label1 = w.get<Label>("label1");
    QVERIFY(!label1->isHidden());
    QCOMPARE(label1->text(), QString()); // the empty dark box before the first click

    const qint64 t0 = w.clock.now();
    UserInput::click(w.widget("cmdtime"));
    // The first text comes with a tick, not with the click itself, so the clock has to move by the
    // timer's floor. That tick, t1, is the zero point of the rhythm checked below.
    w.clock.advance(Timer::FloorMs);
    const qint64 t1 = w.clock.now();
    QCOMPARE(label1->text(), longTimeText(QTime::currentTime()));
    QVERIFY(!label1->isHidden());

    w.clock.advanceTo(t1 + 2499);
    QVERIFY(!label1->isHidden());
    w.clock.advanceTo(t1 + 2500);
    QVERIFY(label1->isHidden());

    // Later clicks show it at once, until the next tick of the fixed rhythm.
    w.clock.advanceTo(t1 + 4000);
    // Clicks at 4000 and 4500 must not restart the rhythm: the label still goes at 5000, twice
    // 2500. A wait of 2500 counted from either click would keep it until 6500 or 7000.
    UserInput::click(w.widget("cmdtime"));
    QVERIFY(!label1->isHidden());
    w.clock.advanceTo(t1 + 4500);
    UserInput::click(w.widget("cmdtime"));
    w.clock.advanceTo(t1 + 4999);
    QVERIFY(!label1->isHidden());
    w.clock.advanceTo(t1 + 5000);
    QVERIFY(label1->isHidden());
    Q_UNUSED(t0);
}

void TestClockAndLogo::clockAcrossModes()
{
    TestWindow w;
    w.endSplash();
    QVERIFY(w.showOnScreen());
    auto *label1 = w.get<Label>("label1");
    // Never clicked: the empty box comes back and stays.
    UserInput::click(w.widget("launch2"));
    QVERIFY(label1->isHidden());
    UserInput::click(w.widget("launch1"));
    // Long enough for four periods of 2500 ms, so a rhythm started without a click would have
    // hidden the box by now.
    w.clock.advance(10000);
    QVERIFY(!label1->isHidden());
    QCOMPARE(label1->text(), QString());

    // Running: the return shows the time until the next tick of the rhythm.
    UserInput::click(w.widget("cmdtime"));
    w.clock.advance(Timer::FloorMs);
    const qint64 t1 = w.clock.now();
    UserInput::click(w.widget("launch2"));
    // The tick at 2500 passes while the other mode is on. Coming back at 3000 shows the label all
    // the same, and it goes at 5000, so the rhythm ran on during the absence.
    w.clock.advanceTo(t1 + 3000);
    QVERIFY(label1->isHidden());
    UserInput::click(w.widget("launch1"));
    QVERIFY(!label1->isHidden());
    QVERIFY(!label1->text().isEmpty());
    w.clock.advanceTo(t1 + 5000);
    QVERIFY(label1->isHidden());
}

void TestClockAndLogo::logoBlinksFromEachStart()
{
    TestWindow w;
    // This test steps through the splash itself instead of calling endSplash, so it must answer
    // the dialog that comes up at 5000.
    ScopedDialogResponder answer([](const Dialogs::Request &) { return QString(); });
    QVERIFY(w.showOnScreen());
    // Still during the splash.
    w.clock.advanceTo(4990);
    QCOMPARE(logoState(w), QStringLiteral("--"));

    // Offsets in milliseconds from the start of blinking, each with the expected logoState. From
    // 150 on the state repeats every 300 ms, as at 250, 550 and 850. Only the beginning differs:
    // at 50 both pictures are shown, while at 350 ovx0 is hidden.
    const QList<QPair<int, QString>> timeline = {
        {50, "01"}, {150, "-1"}, {250, "0-"}, {350, "-1"}, {450, "-1"}, {550, "0-"}, {650, "-1"}, {850, "0-"}};
    // The first pass starts at the splash's end, the second with the return from the other mode.
    // Both must give the same timeline, so the cycle begins afresh and does not go on from where
    // it was left.
    for (int start = 0; start < 2; ++start) {
        qint64 s;
        if (start == 0) {
            w.clock.advanceTo(5000);
            s = 5000;
        } else {
            UserInput::click(w.widget("launch2"));
            QCOMPARE(logoState(w), QStringLiteral("--"));
            w.clock.advance(1000);
            QCOMPARE(logoState(w), QStringLiteral("--"));
            // Read before the click, so the offsets count from the click that starts the blinking.
            s = w.clock.now();
            UserInput::click(w.widget("launch1"));
        }
        for (const auto &[at, state] : timeline) {
            w.clock.advanceTo(s + at);
            QCOMPARE(logoState(w), state);
        }
        // Exactly one timer on at any moment of the fixed cycle.
        QVERIFY(w.timer("Timer3")->isEnabled() != w.timer("Timer4")->isEnabled());
    }
    QCOMPARE(logoSeen(w), QStringLiteral("ovx0"));
}

// A blink repaints the logo's place and nothing more: no widget is shown or
// hidden (a widget shown under the pointer makes Qt ask the window system
// where the pointer is), and what is drawn there is the picture the shown
// control holds.
void TestClockAndLogo::blinkShowsNoWidget()
{
    TestWindow w;
    w.endSplash();
    QVERIFY(w.showOnScreen());
    int shownOrHidden = 0;
    // The watches start after showOnScreen, so the window's own appearance is not counted. The
    // count is checked before the click on launch2, which does hide widgets.
    EventWatch shows(qApp, QEvent::Show, [&] { ++shownOrHidden; });
    EventWatch hides(qApp, QEvent::Hide, [&] { ++shownOrHidden; });
    const QRect logo(0, 0, 72, 72);
    QSet<QString> seen;
    // Twelve steps of 50 ms cover 600 ms, two full cycles, so both pictures must turn up.
    for (int i = 0; i < 12; ++i) {
        w.clock.advance(50);
        const QString state = logoSeen(w);
        // QImage compares the format as well as the pixels, so both sides are brought to the same
        // one first.
        const QImage drawn = w->grab(logo).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage picture = w.get<Image>(state)->picture().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY2(drawn == picture, qPrintable(state));
        seen << state;
    }
    QCOMPARE(seen, (QSet<QString>{"ovx0", "ovx1"}));
    QCOMPARE(shownOrHidden, 0);

    // Hidden, the logo's place shows the window beneath it.
    UserInput::click(w.widget("launch2"));
    const QImage drawn = w->grab(logo).toImage();
    QCOMPARE(drawn.pixelColor(36, 36), w->palette().color(QPalette::Window));
}

void TestClockAndLogo::creditsBoxWhileLogoBlinks()
{
    TestWindow w;
    w.endSplash();
    QVERIFY(w.showOnScreen());
    QStringList seen;
    QList<Dialogs::Request> requests;
    // Runs while the click on credits is still being handled. The ten steps of 50 ms inside it
    // outlast one cycle of 300 ms, so both pictures must appear before the box is answered.
    ScopedDialogResponder answer([&](const Dialogs::Request &r) {
        requests << r;
        // While the box is open the logo goes on blinking.
        for (int i = 0; i < 10; ++i) {
            w.clock.advance(50);
            seen << logoSeen(w);
        }
        return QString();
    });
    UserInput::click(w.widget("credits"));
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].title, Dialogs::AppTitle);
    QCOMPARE(requests[0].icon, QMessageBox::Information);
    QCOMPARE(requests[0].text, Credits::Text);
    QVERIFY(seen.contains("ovx0") && seen.contains("ovx1"));

    const QString text = Credits::Text;
    QCOMPARE(text.size(), 323);
    // A stop counts only before white space or at the end, so the dot inside the closing address
    // is left out.
    QCOMPARE(text.count(QRegularExpression("[.!?](\\s|$)")), 2); // three sentences, the last without a stop
    QVERIFY(text.endsWith("@orvexa.example"));
}

void TestClockAndLogo::exitEndsAtOnce()
{
    int quits = 0;
    // The replaced quit only counts, so the test goes on after Exit and can look at the window.
    TestWindow w(QByteArrayLiteral("http://start.example/\r\n"), 0.0f,
                 [&quits](BrowserOptions &o) { o.quit = [&quits] { ++quits; }; });
    w.endSplash();
    QVERIFY(w.showOnScreen());
    int closeEvents = 0;
    // Returning false lets the event go on to the window, so counting changes nothing in how it
    // closes.
    struct CloseCounter : QObject
    {
        int *count;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Close)
                ++*count;
            return false;
        }
    } counter;
    counter.count = &closeEvents;
    w->installEventFilter(&counter);
    // Starts the clock's rhythm, so that Exit has that timer to stop besides those of the logo.
    UserInput::click(w.widget("cmdtime"));

    UserInput::click(w.widget("cmdexit"));
    QCOMPARE(quits, 1);
    QVERIFY(!w->isVisible());
    // Exit takes the window away without QWidget::close(), which would have sent a close event.
    QCOMPARE(closeEvents, 0);
    const QString label = w.get<Label>("label1")->text();
    const QString logo = logoState(w);
    w.clock.advance(20000); // no timer ticks again
    QCOMPARE(w.get<Label>("label1")->text(), label);
    QCOMPARE(logoState(w), logo);
    for (Timer *timer : w->findChildren<Timer *>())
        QVERIFY2(!timer->isEnabled(), qPrintable(timer->objectName()));
}

void TestClockAndLogo::clockAndLogoInRealTime()
{
    TestDataFolder data;
    data.writeStartPages("http://start.example/\r\n");
    const BrowserOptions options = recordingOptions(data.path());
    ScopedDialogResponder answer([](const Dialogs::Request &) { return QString(); });
    BrowserWindow window(options);
    window.show();
    const Controls &c = window.controls();
    QTRY_VERIFY_WITH_TIMEOUT(c.widget("opening")->isHidden(), 30000);

    QSet<QString> seen;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 3000 && seen.size() < 2) {
        QTest::qWait(20);
        // Moments with both pictures shown, or neither, are passed over; a picture counts only
        // when it stands alone.
        if (c.widget("ovx0")->isHidden() != c.widget("ovx1")->isHidden())
            seen << (c.widget("ovx1")->isHidden() ? "ovx0" : "ovx1");
    }
    QCOMPARE(seen.size(), 2);

    UserInput::click(c.widget("cmdtime"));
    auto *label1 = c.get<Label>("label1");
    QTRY_VERIFY_WITH_TIMEOUT(!label1->text().isEmpty(), 10000);
    // The text keeps up with the seconds: it is the current time, or the
    // one a second before just after the turn.
    int turns = 0;
    QString last = label1->text();
    clock.restart();
    // The loop outlasts one period of 2500 ms, so the label may be hidden meanwhile. Only its text
    // is checked here, since that must keep up either way.
    while (clock.elapsed() < 3500) {
        QTest::qWait(10);
        const QDateTime now = QDateTime::currentDateTime();
        const QString text = label1->text();
        turns += text != last;
        last = text;
        // Half a second of lag is allowed. At 12:00:05.300 the text may still say 12:00:04,
        // because 500 ms earlier it was 12:00:04.800; at 12:00:05.600 it may not.
        if (text != longTimeText(now.time()))
            QVERIFY2(text == longTimeText(now.addMSecs(-500).time()), qPrintable(text + " at " + now.toString()));
    }
    // 3500 ms hold at least three turns of the second; two are enough to show that the text moves.
    QVERIFY2(turns >= 2, qPrintable(QString::number(turns)));
    QTRY_VERIFY_WITH_TIMEOUT(label1->isHidden(), 15000);
}

QTEST_MAIN(TestClockAndLogo)
#include "tst_clockandlogo.moc"
