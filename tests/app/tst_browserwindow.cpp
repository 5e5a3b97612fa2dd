#include "app/browserdesign.h"
#include "controls/addresses.h"
#include "controls/dialogs.h"
#include "controls/image.h"
#include "controls/label.h"
#include "controls/line.h"
#include "controls/optionbutton.h"
#include "controls/panel.h"
#include "controls/picturebutton.h"
#include "editor/richtextbox.h"
#include "support/testsupport.h"
#include "support/userinput.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <optional>

#include <sys/stat.h>

namespace {

bool isOfKind(QObject *object, ControlKind kind)
{
    switch (kind) {
    case ControlKind::Panel: return qobject_cast<Panel *>(object);
    case ControlKind::Label: return qobject_cast<Label *>(object) && !qobject_cast<LinkLabel *>(object);
    case ControlKind::LinkLabel: return qobject_cast<LinkLabel *>(object);
    case ControlKind::Image: return qobject_cast<Image *>(object);
    case ControlKind::Line: return qobject_cast<Line *>(object);
    case ControlKind::PictureButton: return qobject_cast<PictureButton *>(object);
    case ControlKind::OptionButton: return qobject_cast<OptionButton *>(object);
    case ControlKind::ComboBox: return qobject_cast<QComboBox *>(object);
    case ControlKind::WebView: return qobject_cast<WebView *>(object);
    case ControlKind::RichTextBox: return qobject_cast<RichTextBox *>(object);
    case ControlKind::Timer: return qobject_cast<Timer *>(object);
    default: return false;
    }
}

// Where the control is drawn among its container's children; higher is
// nearer the top.
int stackIndex(QWidget *control)
{
    QWidget *w = Controls::drawn(control);
    return int(w->parentWidget()->children().indexOf(w));
}

} // namespace

class TestBrowserWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpTestApplication(); }

    void inventoryMatchesDesign();
    void stackingPutsEarlierWindowedControlsOnTop();
    void formLoadChoosesStartPage_data();
    void formLoadChoosesStartPage();
    void formLoadWithoutListStillStarts();
    void formLoadWithListThatIsNoFile_data();
    void formLoadWithListThatIsNoFile();
    void splashTickByTick();
    void welcomeLeftOpenPastSplash();
    void splashBlocksClicksAndTab();
    void splashInRealTime_data();
    void splashInRealTime();
    void navigationHandlers_data();
    void navigationHandlers();
    void goAsksForAddress_data();
    void goAsksForAddress();
    void addressBoxEnterAndGo();
};

void TestBrowserWindow::inventoryMatchesDesign()
{
    TestWindow w;
    QCOMPARE(w->objectName(), QStringLiteral("browser"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Orvexa's Christian Webbrowser version1"));
    QCOMPARE(w->windowIcon().availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
    QCOMPARE(browserDesign().size(), 50);
    // Every name that a controller resolved (the controls it shows, hides,
    // wires or chains) names a control of the kind it expects.
    QCOMPARE(w->controls().missing(), QStringList());

    const QList<QPair<const QList<ControlDesign> *, QString>> tables = {
        {&browserDesign(), QStringLiteral("browser")}, {&splashDesign(), QStringLiteral("opening")}};
    for (const auto &[table, container] : tables) {
        for (const ControlDesign &d : *table) {
            const QString name = QString::fromLatin1(d.name);
            QObject *object = w->controls().object(name);
            QVERIFY2(object, d.name);
            QCOMPARE(object->objectName(), name);
            QVERIFY2(isOfKind(object, d.kind), d.name);
            // In the container, where the control is drawn.
            auto *drawn = qobject_cast<QWidget *>(object) ? Controls::drawn(static_cast<QWidget *>(object)) : object;
            QCOMPARE(drawn->parent()->objectName(), container);
            if (d.kind == ControlKind::Timer) {
                QCOMPARE(object->property("interval").toInt(), d.interval);
                continue;
            }
            auto *widget = static_cast<QWidget *>(object);
            QCOMPARE(widget->geometry(), d.place.toPixels());
            QVERIFY2(widget->isHidden() == !d.shown, d.name);
            QCOMPARE(widget->toolTip(), QString::fromLatin1(d.tooltip ? d.tooltip : ""));
            if (auto *label = qobject_cast<Label *>(widget)) {
                QCOMPARE(label->text(), QString::fromUtf8(d.caption));
                QCOMPARE(backColour(label), d.back->toQColor());
                QCOMPARE(foreColour(label), d.fore.value_or(DefaultCaptionColour).toQColor());
                QCOMPARE(label->font().underline(), d.font.underline);
                QCOMPARE(label->cursor().shape(), d.upArrow ? Qt::UpArrowCursor : Qt::ArrowCursor);
            }
            if (auto *button = qobject_cast<QAbstractButton *>(widget))
                QCOMPARE(button->text(), QString::fromUtf8(d.caption));
        }
    }
    // Timers as the window is created, after the load handler.
    const QHash<QString, bool> timersOn = {{"Timer1", false}, {"Timer2", false}, {"Timer3", true}, {"Timer4", true},
                                           {"Timer5", true},  {"Timer6", true},  {"Timer7", true}};
    for (auto it = timersOn.cbegin(); it != timersOn.cend(); ++it)
        QCOMPARE(w.timer(it.key())->isEnabled(), it.value());
    // Toolbar: each button 840 twips right of the one before, 855 wide, so
    // neighbours overlap by one pixel.
    const QStringList toolbar{"cmdback", "cmdforward", "cmdstop", "cmdhome", "cmdrefresh", "cmdopen", "cmdtime", "cmdexit"};
    for (int i = 1; i < toolbar.size(); ++i)
        QCOMPARE(w.widget(toolbar[i])->x() - w.widget(toolbar[i - 1])->x(), 56);
    // The splash panel covers the whole designed client area.
    QVERIFY(w.widget("opening")->geometry().contains(QRect(0, 0, 632, 453)));
    QCOMPARE(w->size(), QSize(632, 453));
}

void TestBrowserWindow::stackingPutsEarlierWindowedControlsOnTop()
{
    TestWindow w;
    // Overlapping windowed controls: the earlier row lies above.
    const QList<QPair<QString, QString>> above = {
        {"opening", "Option8"}, {"Option8", "prayers"},   {"prayers", "websitelist"}, {"websitelist", "addressbox"},
        {"addressbox", "textbox"}, {"textbox", "Wweb"},   {"Wweb", "cmdback"},        {"cmdback", "cmdforward"},
        {"cmdstop", "cmdforward"}, {"cmdrefresh", "cmdtime"}, {"Option2", "Option1"}, {"Option8", "Option7"}};
    for (const auto &[top, below] : above)
        QVERIFY2(stackIndex(w.widget(top)) > stackIndex(w.widget(below)), qPrintable(top + " over " + below));
    // Labels and images lie beneath every windowed control, in table order
    // among themselves; ovx1 and ovx0 take turns on one surface.
    const int lowestWindowed = stackIndex(w.widget("cmdforward"));
    for (const char *label : {"site1", "Label20", "credits", "add", "ovx0", "ovx1", "address"})
        QVERIFY2(stackIndex(w.widget(label)) < lowestWindowed, label);
    QCOMPARE(Controls::drawn(w.widget("ovx1")), Controls::drawn(w.widget("ovx0")));
    QVERIFY(stackIndex(w.widget("address")) < stackIndex(w.widget("cboURL")));

    // What a click at a point hits: the one-pixel overlap of Back and
    // Forward belongs to Back; the address box covers the label's right part.
    w.endSplash();
    QVERIFY(w.showOnScreen());
    QCOMPARE(w->childAt(128, 20), w.widget("cmdback"));
    QCOMPARE(w->childAt(184, 20), w.widget("cmdstop"));
    QVERIFY(w.widget("cboURL")->isAncestorOf(w->childAt(210, 70)) || w->childAt(210, 70) == w.widget("cboURL"));
}

void TestBrowserWindow::formLoadChoosesStartPage_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<float>("draw");
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("one line") << QByteArray("http://one.example/\r\n") << 0.99f
                              << QStringList{"Navigate:http://one.example/"};
    QTest::newRow("first of three") << QByteArray("a\r\nb\r\nc") << 0.0f << QStringList{"Navigate:a"};
    QTest::newRow("middle of three") << QByteArray("a\r\nb\r\nc") << 0.5f << QStringList{"Navigate:b"};
    QTest::newRow("last of three") << QByteArray("a\r\nb\r\nc") << 0.999f << QStringList{"Navigate:c"};
    QTest::newRow("empty entry, blanks kept") << QByteArray(" a \r\n\r\nc") << 0.5f << QStringList{"Navigate:"};
    QTest::newRow("blanks kept") << QByteArray(" a \r\n\r\nc") << 0.0f << QStringList{"Navigate: a "};
    QTest::newRow("empty file") << QByteArray() << 0.5f << QStringList{};
}

void TestBrowserWindow::formLoadChoosesStartPage()
{
    QFETCH(QByteArray, list);
    QFETCH(float, draw);
    QFETCH(QStringList, calls);
    TestWindow w(list, draw);
    QCOMPARE(w.web->calls, calls);
    QVERIFY(w->windowState() & Qt::WindowMaximized);
    QVERIFY(!w.timer("Timer1")->isEnabled());
    QVERIFY(!w.timer("Timer2")->isEnabled());
}

void TestBrowserWindow::formLoadWithoutListStillStarts()
{
    TestWindow w;
    QFile::remove(w.data.path() + "/urls.txt");
    RecordingWebView *web = nullptr;
    const BrowserOptions options = recordingOptions(w.data.path() + "/missing-folder", &w.clock, &web);
    int messages = 0; // the address book's, which is missing as well
    ScopedDialogResponder answer([&](const Dialogs::Request &) { return ++messages, QString(); });
    BrowserWindow window(options);
    QVERIFY(web->calls.isEmpty());
    // The book is opened once the window is on screen.
    QCOMPARE(messages, 0);
    window.show();
    QTRY_COMPARE(messages, 1);
    QVERIFY(window.windowState() & Qt::WindowMaximized);
    QVERIFY(!window.controls().timer("Timer1")->isEnabled());
    QVERIFY(window.controls().timer("Timer6")->isEnabled());
}

void TestBrowserWindow::formLoadWithListThatIsNoFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("link to /dev/zero") << "zero";
}

// A list that is not a regular file: start-up goes on at once, as with a
// missing list.
void TestBrowserWindow::formLoadWithListThatIsNoFile()
{
    QFETCH(QString, kind);
    TestDataFolder data;
    const QString path = data.path() + "/urls.txt";
    if (kind == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        QVERIFY(QFile::link("/dev/zero", path));
    ManualTimerScheduler clock;
    RecordingWebView *web = nullptr;
    const BrowserOptions options = recordingOptions(data.path(), &clock, &web);
    QElapsedTimer elapsed;
    elapsed.start();
    BrowserWindow window(options); // a FIFO would block here for good
    QVERIFY2(elapsed.elapsed() < 2000, qPrintable(QString::number(elapsed.elapsed())));
    QVERIFY(web->calls.isEmpty());
    QVERIFY(window.windowState() & Qt::WindowMaximized);
    QVERIFY(window.controls().timer("Timer6")->isEnabled());
}

void TestBrowserWindow::splashTickByTick()
{
    TestWindow w;
    QStringList messages;
    ScopedDialogResponder answer([&](const Dialogs::Request &r) {
        messages << r.title + "|" + r.text + "|" + QString::number(r.icon);
        return QString();
    });

    // Before any tick the design's state holds beneath the panel.
    QVERIFY(!w.widget("cmdback")->isHidden());

    w.clock.advance(Timer::FloorMs);
    QCOMPARE(messages, QStringList{Dialogs::AppTitle + "|" + BrowserText::Welcome + "|"
                                   + QString::number(QMessageBox::Information)});
    QVERIFY(!w.timer("Timer7")->isEnabled());
    QCOMPARE(w.shownOnWindow(), (QStringList{"Label20", "label1", "opening", "prayerclick"}));
    QVERIFY(!w.timer("Timer3")->isEnabled());
    QVERIFY(!w.timer("Timer4")->isEnabled());

    w.clock.advanceTo(4999);
    QCOMPARE(messages.size(), 1);
    QVERIFY(!w.widget("opening")->isHidden());
    QCOMPARE(w.shownOnWindow(), (QStringList{"Label20", "label1", "opening", "prayerclick"}));

    w.clock.advanceTo(5000);
    QVERIFY(w.widget("opening")->isHidden());
    QCOMPARE(w.shownOnWindow(), browserModeSet());
    for (const char *t : {"Timer5", "Timer6", "Timer1", "Timer2"})
        QVERIFY2(!w.timer(t)->isEnabled(), t);
    QVERIFY(w.timer("Timer3")->isEnabled());
    QVERIFY(w.timer("Timer4")->isEnabled());
    QVERIFY(w.widget("label1")->findChildren<QWidget *>().isEmpty());
    QCOMPARE(w.get<Label>("label1")->text(), QString());

    // Nothing is loaded again at the end of the splash.
    QCOMPARE(w.web->calls, QStringList{"Navigate:http://start.example/"});
    w.clock.advance(20000);
    QCOMPARE(messages.size(), 1);
}

void TestBrowserWindow::welcomeLeftOpenPastSplash()
{
    TestWindow w;
    int shown = 0;
    bool splashEndedBehindBox = false;
    ScopedDialogResponder answer([&](const Dialogs::Request &) {
        ++shown;
        // The box stays open while six seconds pass.
        w.clock.advance(6000);
        splashEndedBehindBox = w.widget("opening")->isHidden() && !w.widget("cmdback")->isHidden();
        return QString();
    });
    w.clock.advance(10000);
    QCOMPARE(shown, 1);
    QVERIFY(splashEndedBehindBox);
    QVERIFY(!w.timer("Timer7")->isEnabled());
    // By now the logo blinks: one of its two pictures is shown.
    QStringList expected = browserModeSet();
    expected.removeOne(w.widget("ovx0")->isHidden() ? "ovx0" : "ovx1");
    QCOMPARE(w.shownOnWindow(), expected);
}

void TestBrowserWindow::splashBlocksClicksAndTab()
{
    TestWindow w;
    ScopedDialogResponder answer([](const Dialogs::Request &) { return QString(); });
    QVERIFY(w.showOnScreen());
    w.clock.advance(Timer::FloorMs);
    for (const QPoint p : {QPoint(80, 20), QPoint(300, 70), QPoint(300, 200), QPoint(260, 420), QPoint(620, 440)}) {
        QWidget *hit = w->childAt(p);
        QVERIFY(hit == w.widget("opening") || w.widget("opening")->isAncestorOf(hit));
    }
    // No control takes the focus: the splash hides every one that could.
    for (int i = 0; i < 5; ++i) {
        UserInput::key(&w.window(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(!focus || focus == &w.window(), qPrintable(focus->objectName()));
    }
    UserInput::clickAt(&w.window(), QPoint(80, 20));
    QCOMPARE(w.web->calls.size(), 1);
    // The web engine starts once the splash is on screen, to load the
    // start page unseen.
    QTRY_VERIFY(w.web->engineStarted);
    QVERIFY(!w.widget("opening")->isHidden());
}

void TestBrowserWindow::splashInRealTime_data()
{
    QTest::addColumn<bool>("splashFirst");
    QTest::newRow("whole window at once") << false;
    QTest::newRow("splash first, as the program") << true;
}

void TestBrowserWindow::splashInRealTime()
{
    QFETCH(bool, splashFirst);
    TestDataFolder data;
    data.writeStartPages("http://start.example/\r\n");
    RecordingWebView *web = nullptr;
    BrowserOptions options = recordingOptions(data.path(), nullptr, &web);
    int welcomes = 0;
    bool paintedFirst = false;
    BrowserWindow *shown = nullptr;
    ScopedDialogResponder answer([&](const Dialogs::Request &) {
        ++welcomes;
        paintedFirst = shown && shown->windowHandle() && shown->windowHandle()->isExposed();
        return QString();
    });
    options.splashFirst = splashFirst;
    QElapsedTimer clock;
    clock.start();
    BrowserWindow window(options);
    shown = &window;
    // The state the window has when it is first shown is the one a window
    // manager maps it with.
    std::optional<Qt::WindowStates> stateAtFirstShow;
    EventWatch firstShow(&window, QEvent::Show, [&] {
        if (!stateAtFirstShow)
            stateAtFirstShow = window.windowState();
    });
    const Controls &controls = window.controls();
    if (splashFirst) {
        // Nothing but the splash before its first paint.
        QVERIFY(controls.widget("Label2"));
        QVERIFY(!controls.widget("cmdback"));
        QVERIFY(!web);
    }
    window.showBeforeTicks();
    QVERIFY(stateAtFirstShow);
    QCOMPARE(*stateAtFirstShow & Qt::WindowMaximized, Qt::WindowMaximized);
    // The whole window is there before any tick, in the designed stacking
    // under the splash, the load handler has run, and no control is missing.
    QCOMPARE(controls.missing(), QStringList());
    QVERIFY(stackIndex(controls.widget("opening")) > stackIndex(controls.widget("Option8")));
    QVERIFY(controls.widget("opening")->isAncestorOf(window.childAt(316, 226)));
    QCOMPARE(web->calls, QStringList{"Navigate:http://start.example/"});
    QCOMPARE(welcomes, 0);
    // Activated as it was shown, the window has the focus where the first
    // tab stop is, however much of it there was then.
    QVERIFY(window.isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), controls.widget("cmdforward"));
    QTRY_VERIFY_WITH_TIMEOUT(window.controls().widget("opening")->isHidden(), 30000);
    const qint64 elapsed = clock.elapsed();
    QVERIFY2(elapsed >= 4900, qPrintable(QString::number(elapsed)));
    QCOMPARE(welcomes, 1);
    QVERIFY(paintedFirst); // the welcome box comes up over the painted splash
    QVERIFY(!window.controls().widget("cmdback")->isHidden());
    QVERIFY(!web->isHidden());
    // The logo is drawn where it stands, also when built behind the splash.
    const auto *logo = controls.get<Image>(controls.widget("ovx1")->isHidden() ? "ovx0" : "ovx1");
    QCOMPARE(window.grab(logo->geometry()).toImage().convertToFormat(QImage::Format_RGB32),
             logo->picture().toImage().convertToFormat(QImage::Format_RGB32));
    QTest::qWait(200);
    QCOMPARE(welcomes, 1);
}

void TestBrowserWindow::navigationHandlers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("call");
    QTest::newRow("Back") << "cmdback" << "GoBack";
    QTest::newRow("Forward") << "cmdforward" << "GoForward";
    QTest::newRow("Stop") << "cmdstop" << "Stop";
    QTest::newRow("small Stop") << "comstop" << "Stop";
    QTest::newRow("Refresh") << "cmdrefresh" << "Refresh";
    QTest::newRow("Home") << "cmdhome" << QString("Navigate:" + Addresses::Home);
}

void TestBrowserWindow::navigationHandlers()
{
    QFETCH(QString, button);
    QFETCH(QString, call);
    TestWindow w;
    w.endSplash();
    QVERIFY(w.showOnScreen());
    w.web->calls.clear();
    w.get<QComboBox>("cboURL")->setEditText("typed");
    UserInput::click(w.widget(button));
    QCOMPARE(w.web->calls, QStringList{call});
    // The address box keeps what the user typed.
    QCOMPARE(w.get<QComboBox>("cboURL")->currentText(), QStringLiteral("typed"));
}

void TestBrowserWindow::goAsksForAddress_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("cancel or empty") << QString() << QStringList{};
    QTest::newRow("spaces only") << "   " << QStringList{"Navigate:   "};
    QTest::newRow("as typed") << " www.example.org " << QStringList{"Navigate: www.example.org "};
}

void TestBrowserWindow::goAsksForAddress()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, calls);
    TestWindow w;
    w.endSplash();
    QVERIFY(w.showOnScreen());
    w.web->calls.clear();
    QStringList asked;
    ScopedDialogResponder respond([&](const Dialogs::Request &r) {
        asked << QString::number(r.kind) + "|" + r.title + "|" + r.text;
        return answer;
    });
    UserInput::click(w.widget("cmdopen"));
    QCOMPARE(asked, QStringList{QString::number(Dialogs::Request::Input) + "|Go to URL|Enter URL"});
    QCOMPARE(w.web->calls, calls);
}

void TestBrowserWindow::addressBoxEnterAndGo()
{
    TestWindow w;
    w.endSplash();
    QVERIFY(w.showOnScreen());
    w.web->calls.clear();
    auto *box = w.get<QComboBox>("cboURL");
    UserInput::click(box->lineEdit());
    QVERIFY(box->hasFocus());

    UserInput::key(box, Qt::Key_Return);
    QCOMPARE(w.web->calls, QStringList{"Navigate:"});

    UserInput::type(box, "abc.org ");
    QCOMPARE(w.web->calls.size(), 1); // other keys do nothing here, but reach the box
    QCOMPARE(box->currentText(), QStringLiteral("abc.org "));
    // Either Enter key, whatever the state of Shift, Ctrl and Alt, and
    // every repeat while it is held down.
    const QList<QPair<Qt::Key, Qt::KeyboardModifiers>> enters = {
        {Qt::Key_Enter, Qt::KeypadModifier},
        {Qt::Key_Return, Qt::ShiftModifier},
        {Qt::Key_Return, Qt::ControlModifier},
        {Qt::Key_Return, Qt::AltModifier},
        {Qt::Key_Enter, Qt::KeypadModifier | Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier}};
    for (const auto &[key, modifiers] : enters)
        UserInput::key(box, key, modifiers);
    UserInput::keyRepeat(box, Qt::Key_Return);
    UserInput::keyRepeat(box, Qt::Key_Return);
    // The address as the box makes it of what was typed.
    QCOMPARE(w.web->calls, QStringList{"Navigate:"} + QStringList(enters.size() + 2, "Navigate:http://abc.org"));

    UserInput::click(w.widget("go"));
    QCOMPARE(w.web->calls.last(), QStringLiteral("Navigate:http://abc.org"));
    QCOMPARE(box->currentText(), QStringLiteral("abc.org "));
    QCOMPARE(box->count(), 0); // the drop-down list stays empty
}

QTEST_MAIN(TestBrowserWindow)
#include "tst_browserwindow.moc"
