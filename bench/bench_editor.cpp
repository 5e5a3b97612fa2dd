// The word processor on large documents: for 1 MB and 5 MB of pasted prose,
// each style and size button clicked on the whole text in a fresh window.
// Prints, per click, how long the click held the window, how long until the
// document was laid out again, the laid-out height, and whether the change
// was made or refused. Each case runs in a process of its own, stopped when
// it has not finished within the time limit (the freeze this guards
// against never ends); a case that finishes runs three times and the run
// with the median click is printed. Goal: bold, italic, underline and
// strike on 5 MB under one second; printed, not asserted.
//
// Then spelling on 1 MB of pasted prose, checked and not (no dictionary):
// how long the paste held the window, how long until the checking was
// done, the longest the window was held meanwhile (the longest gap between
// turns of the event loop), and the time a key press takes in the middle
// of the checked document (median and longest of 100). Goals: checking
// done within 2 s, no hold over 16 ms, a key press within 5 ms.
//
//   bench_editor [seconds per case, default 120]
//   bench_editor --spelling                      the spelling cases alone
//   bench_editor --case <megabytes> <button>     one case (used by the above)
//   bench_editor --spell-case <on|off>           one spelling case
#include "app/appsetup.h"
#include "app/browserwindow.h"
#include "controls/dialogs.h"
#include "support/dialogresponder.h"
#include "controls/webview.h"
#include "editor/richtextbox.h"
#include "editor/spellmarks.h"
#include "support/manualscheduler.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <QTest>
#include <algorithm>
#include <cstdio>

namespace {

// No web engine: the bench measures the editor alone.
class NoEngineView : public WebView
{
public:
    using WebView::WebView;
    void Navigate(const QString &) override {}
    void GoBack() override {}
    void GoForward() override {}
    void Refresh() override {}
    void Stop() override {}
    void findInPage() override {}
    void startEngine() override {}
};

struct Button
{
    const char *name;
    const char *caption;
};
const Button Buttons[] = {{"Command1", "B"},  {"Command2", "I"},  {"Command3", "U"},  {"Command5", "S"},
                          {"Option1", "8"},   {"Option2", "12"},  {"Option3", "14"},  {"Option4", "16"},
                          {"Option5", "18"},  {"Option6", "24"},  {"Option7", "40"},  {"Option8", "72"}};

// Prose in paragraphs of 40 to 200 words, ASCII so that a byte is a character.
QString prose(qsizetype bytes)
{
    static const char *const words[] = {"the", "Lord", "is", "my", "shepherd", "I", "shall", "not", "want", "He",
                                        "maketh", "me", "to", "lie", "down", "in", "green", "pastures", "leadeth",
                                        "beside", "still", "waters", "restoreth", "soul", "paths", "of",
                                        "righteousness", "for", "his", "sake", "yea", "though", "walk", "through",
                                        "valley", "shadow", "death", "will", "fear", "no", "evil"};
    quint32 state = 1;
    auto next = [&state](quint32 n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    QString text;
    text.reserve(bytes + 2000);
    while (text.size() < bytes) {
        const quint32 count = 40 + next(161);
        for (quint32 i = 0; i < count; ++i) {
            if (i)
                text += QLatin1Char(' ');
            text += QLatin1String(words[next(quint32(std::size(words)))]);
        }
        text += QLatin1Char('\n');
    }
    text.truncate(bytes);
    return text;
}

double msSince(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

int runCase(int megabytes, const QString &buttonName)
{
    QStringList messages;
    ScopedDialogResponder answer([&messages](const Dialogs::Request &r) {
        messages << r.text;
        return QString();
    });
    QTemporaryDir data;
    ManualTimerScheduler clock;
    BrowserOptions options;
    options.dataFolder = data.path();
    options.scheduler = &clock;
    options.makeWebView = [](QWidget *parent) { return new NoEngineView(parent); };
    BrowserWindow window(options);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 2;
    clock.advanceTo(5000); // past the splash
    QTest::mouseClick(window.controls().widget(QStringLiteral("launch2")), Qt::LeftButton);
    auto *editor = window.controls().get<RichTextBox>(QStringLiteral("textbox"));
    QAbstractTextDocumentLayout *layout = editor->document()->documentLayout();

    // Pasted as a user pastes it, then the whole text selected.
    QApplication::clipboard()->setText(prose(qsizetype(megabytes) * 1000 * 1000));
    editor->setFocus();
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    const double paste = msSince(timer);
    const double pastedHeight = layout->documentSize().height();
    const double pasteLaidOut = msSince(timer);
    QCoreApplication::processEvents();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);

    auto *button = window.controls().get<QAbstractButton>(buttonName);
    const qsizetype messagesBefore = messages.size();
    timer.restart();
    QTest::mouseClick(button, Qt::LeftButton);
    const double click = msSince(timer);
    const double height = layout->documentSize().height();
    QCoreApplication::processEvents();
    const double laidOut = msSince(timer);
    const bool refused = messages.size() > messagesBefore;
    std::printf("paste %.0f ms (laid out after %.0f ms, %.0f px); click %.0f ms, laid out after %.0f ms, "
                "%.0f px, %s\n",
                paste, pasteLaidOut, pastedHeight, click, laidOut, height,
                refused ? qPrintable("refused: \"" + messages.last().left(60) + "...\"") : "made");
    std::fflush(stdout);
    return 0;
}

int runSpellCase(bool on)
{
    ScopedDialogResponder answer([](const Dialogs::Request &) { return QString(); });
    QTemporaryDir data, noDictionaries;
    ManualTimerScheduler clock;
    BrowserOptions options;
    options.dataFolder = data.path();
    options.scheduler = &clock;
    options.makeWebView = [](QWidget *parent) { return new NoEngineView(parent); };
    if (!on)
        options.spellingFolders = {noDictionaries.path()};
    BrowserWindow window(options);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 2;
    clock.advanceTo(5000); // past the splash
    QTest::mouseClick(window.controls().widget(QStringLiteral("launch2")), Qt::LeftButton);
    auto *editor = window.controls().get<RichTextBox>(QStringLiteral("textbox"));
    if (on && !QTest::qWaitFor([editor] { return editor->spellMarks() != nullptr; }, 10000))
        return 3;
    QCoreApplication::processEvents();

    QApplication::clipboard()->setText(prose(1000 * 1000));
    editor->setFocus();
    // A zero timer of our own turns once per turn of the event loop: the
    // gaps between its turns are the times the window was held.
    QElapsedTimer timer;
    double lastTurn = 0, longestHold = 0;
    int longHolds = 0;
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        const double now = msSince(timer);
        longestHold = std::max(longestHold, now - lastTurn);
        longHolds += now - lastTurn > 16;
        lastTurn = now;
    });
    timer.start();
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    const double paste = msSince(timer);
    lastTurn = paste;
    turns.start();
    // Without checking, the same time is watched for holds as with it.
    double checked = 0;
    while ((editor->spellMarks() && editor->spellMarks()->busy()) || msSince(timer) < paste + 2000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (checked == 0 && !(editor->spellMarks() && editor->spellMarks()->busy()))
            checked = msSince(timer) - paste;
    }
    turns.stop();
    int marked = 0;
    for (QTextBlock b = editor->document()->begin(); b.isValid(); b = b.next())
        marked += int(b.layout()->formats().size());

    // Keys typed in the middle of the document, each handled and painted.
    QTextCursor middle(editor->document());
    middle.setPosition(editor->document()->characterCount() / 2);
    editor->setTextCursor(middle);
    QCoreApplication::processEvents();
    QList<double> keys;
    const QString typed = QStringLiteral("and the Lord sayeth unto them, go ye forth and writte ");
    for (int i = 0; i < 100; ++i) {
        const QChar c = typed.at(i % typed.size());
        timer.restart();
        QTest::keyClick(editor, c.toLatin1());
        QCoreApplication::processEvents();
        keys << msSince(timer);
    }
    std::sort(keys.begin(), keys.end());
    std::printf("paste %.0f ms, checked %.0f ms after it (%d words marked), longest hold %.1f ms, "
                "%d holds over 16 ms; key press median %.2f ms, 90%% %.2f ms, longest %.2f ms\n",
                paste, on ? checked : 0.0, marked, longestHold, longHolds, keys[keys.size() / 2],
                keys[keys.size() * 9 / 10], keys.last());
    std::fflush(stdout);
    return 0;
}

void runSpelling(int limit)
{
    std::printf("Spelling on 1 MB of pasted prose, one fresh window per case (stopped after %d s)\n", limit);
    for (const bool on : {false, true}) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--spell-case"), on ? QStringLiteral("on") : QStringLiteral("off")});
        const bool finished = child.waitForFinished(limit * 1000);
        if (!finished) {
            child.kill();
            child.waitForFinished();
        }
        std::printf("checking %-3s %s\n", on ? "on" : "off",
                    finished ? child.readAllStandardOutput().trimmed().constData()
                             : qPrintable(QStringLiteral("did not finish: stopped after %1 s").arg(limit)));
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUpApplication();
    if (argc == 4 && QByteArray(argv[1]) == "--case")
        return runCase(QByteArray(argv[2]).toInt(), QString::fromLatin1(argv[3]));
    if (argc == 3 && QByteArray(argv[1]) == "--spell-case")
        return runSpellCase(QByteArray(argv[2]) == "on");
    if (argc == 2 && QByteArray(argv[1]) == "--spelling") {
        runSpelling(120);
        return 0;
    }

    const int limit = argc > 1 ? QByteArray(argv[1]).toInt() : 120;
    std::printf("Word processor, whole text selected, one click per fresh window (each case stopped after %d s)\n",
                limit);
    for (const int megabytes : {1, 5}) {
        for (const Button &b : Buttons) {
            QList<QPair<double, QByteArray>> runs; // click time, line
            bool finished = true;
            for (int run = 0; run < 3 && finished; ++run) {
                QProcess child;
                child.setProcessChannelMode(QProcess::SeparateChannels);
                child.start(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("--case"), QString::number(megabytes), QString::fromLatin1(b.name)});
                finished = child.waitForFinished(limit * 1000);
                if (!finished) {
                    child.kill();
                    child.waitForFinished();
                    break;
                }
                const QByteArray out = child.readAllStandardOutput().trimmed();
                const qsizetype at = out.indexOf("click ");
                runs.append({at < 0 ? 0.0 : out.mid(at + 6).split(' ').value(0).toDouble(), out});
            }
            std::sort(runs.begin(), runs.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
            std::printf("%d MB %-3s %s\n", megabytes, b.caption,
                        finished ? runs[runs.size() / 2].second.constData()
                                 : qPrintable(QStringLiteral("did not finish: stopped after %1 s").arg(limit)));
            std::fflush(stdout);
        }
    }
    runSpelling(limit);
    return 0;
}
