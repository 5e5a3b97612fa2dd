// Spelling in the word processor, through the shown window: marks as the
// user types, the context menu's suggestions, "Ignore" and "Add to
// dictionary", a large paste checked in the background, and the word
// processor's keys.
#include "editor/printservice.h"
#include "editor/richtextbox.h"
#include "editor/spellmarks.h"
#include "support/testsupport.h"
#include "support/userinput.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

namespace {

// A print service that records what it was asked to print.
class RecordingPrinter : public PrintService
{
public:
    QString defaultPrinterName() const override { return QStringLiteral("test"); }
    QString printText(const QString &text) override
    {
        printed << text;
        return {};
    }
    QStringList printed;
};

// The marked words of the editor's document, as "start:text".
QStringList marks(RichTextBox *editor)
{
    QStringList found;
    for (QTextBlock b = editor->document()->begin(); b.isValid(); b = b.next())
        for (const QTextLayout::FormatRange &r : b.layout()->formats())
            if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                found << QStringLiteral("%1:%2").arg(b.position() + r.start).arg(b.text().mid(r.start, r.length));
    return found;
}

// The point in the editor's viewport over the character at `position`.
QPoint pointAt(RichTextBox *editor, int position)
{
    QTextCursor c(editor->document());
    c.setPosition(position);
    const QRect before = editor->cursorRect(c);
    c.setPosition(position + 1);
    return QPoint((before.left() + editor->cursorRect(c).left()) / 2, before.center().y());
}

// Right-clicks the character at `position` and, once the menu is up,
// clicks its entry `entry`; returns the menu's entries.
QStringList pickFromMenu(RichTextBox *editor, int position, const QString &entry)
{
    QStringList entries;
    QTimer::singleShot(0, editor, [&] {
        QMenu *menu = nullptr;
        if (!QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }))
            return;
        if (!QTest::qWaitForWindowExposed(menu))
            return;
        QAction *chosen = nullptr;
        for (QAction *a : menu->actions()) {
            entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
            if (a->text() == entry)
                chosen = a;
        }
        if (chosen)
            UserInput::click(menu, menu->actionGeometry(chosen).center());
        else
            menu->close();
    });
    UserInput::click(editor->viewport(), pointAt(editor, position), {}, Qt::RightButton);
    if (!QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }))
        entries << QStringLiteral("(the menu stayed open)");
    return entries;
}

} // namespace

class TestSpelling : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void marksWhatIsMisspeltAsTyped();
    void suggestionReplacesAsOneUndoStep();
    void ignoreAndAddToDictionary();
    void largePasteIsCheckedInTheBackground();
    void noDictionary();
    void keysInWordProcessorModeOnly();

private:
    // A window on screen in word processor mode over `dataFolder` (its own
    // when empty), checking with en_US alone; its editor has the focus.
    RichTextBox *open(const QString &dataFolder = {}, const QStringList &folders = {});

    QTemporaryDir m_dictionaries;
    std::unique_ptr<TestWindow> m_window;
    RecordingPrinter m_printer;
};

void TestSpelling::initTestCase()
{
    setUpTestApplication();
    for (const char *ext : {".dic", ".aff"})
        QVERIFY(QFile::copy(QStringLiteral("/usr/share/hunspell/en_US") + ext,
                            m_dictionaries.filePath(QStringLiteral("en_US")) + ext));
}

void TestSpelling::cleanup()
{
    m_window.reset();
}

RichTextBox *TestSpelling::open(const QString &dataFolder, const QStringList &folders)
{
    m_window.reset();
    m_printer.printed.clear();
    m_window = std::make_unique<TestWindow>(QByteArrayLiteral("http://start.example/\r\n"), 0.0f,
                                            [&](BrowserOptions &options) {
                                                if (!dataFolder.isEmpty())
                                                    options.dataFolder = dataFolder;
                                                options.spellingFolders =
                                                    folders.isEmpty() ? QStringList{m_dictionaries.path()} : folders;
                                                options.printService = &m_printer;
                                            });
    TestWindow &w = *m_window;
    w.endSplash();
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(&w.window()))
        return nullptr;
    auto *editor = w.get<RichTextBox>("textbox");
    // The dictionary's megabytes are read only once the word processor is shown.
    QTest::qWait(200);
    if (editor->spellMarks())
        return nullptr;
    UserInput::click(w.widget("launch2"));
    UserInput::click(editor);
    // The checker comes once the window is on screen.
    if (folders.isEmpty() && !QTest::qWaitFor([editor] { return editor->spellMarks() != nullptr; }, 10000))
        return nullptr;
    return editor;
}

void TestSpelling::marksWhatIsMisspeltAsTyped()
{
    RichTextBox *editor = open();
    QVERIFY(editor);
    // The word being typed is marked once it is left.
    UserInput::type(editor, QStringLiteral("Teh"));
    QCOMPARE(marks(editor), QStringList());
    UserInput::type(editor, QStringLiteral(" Lord is my shepherd"));
    QCOMPARE(marks(editor), QStringList{"0:Teh"});
    // A mistake made later in the paragraph, and put right.
    UserInput::type(editor, QStringLiteral(", I shal not"));
    QCOMPARE(marks(editor), (QStringList{"0:Teh", "27:shal"}));
    UserInput::key(editor, Qt::Key_Left);
    UserInput::key(editor, Qt::Key_Left);
    UserInput::key(editor, Qt::Key_Left);
    UserInput::key(editor, Qt::Key_Left);
    UserInput::type(editor, QStringLiteral("l"));
    QCOMPARE(marks(editor), QStringList{"0:Teh"});
    // Left by a move of the insertion point.
    UserInput::key(editor, Qt::Key_End);
    UserInput::type(editor, QStringLiteral(" wnat"));
    QCOMPARE(marks(editor), QStringList{"0:Teh"});
    UserInput::key(editor, Qt::Key_Home);
    QCOMPARE(marks(editor), (QStringList{"0:Teh", "37:wnat"}));

    // The marks are not the document's: its formats have none, and the
    // undo steps are the typing's alone.
    QTextCursor c(editor->document());
    c.setPosition(1);
    QCOMPARE(c.charFormat().underlineStyle(), QTextCharFormat::NoUnderline);
    const QString html = editor->document()->toHtml();
    QVERIFY(!html.contains("spell", Qt::CaseInsensitive) && !html.contains("-qt-user-state"));
    while (editor->document()->isUndoAvailable())
        UserInput::key(editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor->text(), QString());
    QCOMPARE(marks(editor), QStringList());
}

void TestSpelling::suggestionReplacesAsOneUndoStep()
{
    RichTextBox *editor = open();
    QVERIFY(editor);
    UserInput::type(editor, QStringLiteral("We recieve grace"));
    UserInput::key(editor, Qt::Key_Home);
    QCOMPARE(marks(editor), QStringList{"3:recieve"});
    const QStringList entries = pickFromMenu(editor, 5, QStringLiteral("receive"));
    QVERIFY2(entries.indexOf("receive") == 0, qPrintable(entries.join(',')));
    QVERIFY(entries.size() > 6 && entries.indexOf("Ignore") > 0 && entries.contains("Add to dictionary"));
    QVERIFY(entries.indexOf("-") <= 5); // at most five suggestions, then the rest
    QCOMPARE(editor->text(), QStringLiteral("We receive grace"));
    QCOMPARE(marks(editor), QStringList());
    UserInput::key(editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor->text(), QStringLiteral("We recieve grace"));
    QCOMPARE(marks(editor), QStringList{"3:recieve"});

    // A correct word gets the usual menu alone.
    const QStringList plain = pickFromMenu(editor, 12, QString());
    QVERIFY(!plain.contains("Ignore") && !plain.isEmpty());
}

void TestSpelling::ignoreAndAddToDictionary()
{
    TestDataFolder data;
    data.writeStartPages("http://start.example/\r\n");
    RichTextBox *editor = open(data.path());
    QVERIFY(editor);
    UserInput::type(editor, QStringLiteral("Orvexa Selahx."));
    QCOMPARE(marks(editor), (QStringList{"0:Orvexa", "7:Selahx"}));
    pickFromMenu(editor, 2, QStringLiteral("Add to dictionary"));
    QTRY_COMPARE(marks(editor), QStringList{"7:Selahx"});
    pickFromMenu(editor, 9, QStringLiteral("Ignore"));
    QTRY_COMPARE(marks(editor), QStringList());
    UserInput::type(editor, QStringLiteral(" Selahx."));
    QCOMPARE(marks(editor), QStringList());

    QFile words(data.path() + "/words.txt");
    QVERIFY(words.open(QIODevice::ReadOnly));
    QCOMPARE(words.readAll(), QByteArray("Orvexa\n"));

    // After a restart the added word is still accepted; the ignored one
    // only lasted the run.
    editor = open(data.path());
    QVERIFY(editor);
    UserInput::type(editor, QStringLiteral("Orvexa Selahx."));
    QCOMPARE(marks(editor), QStringList{"7:Selahx"});
}

void TestSpelling::largePasteIsCheckedInTheBackground()
{
    RichTextBox *editor = open();
    QVERIFY(editor);
    QString text;
    for (int i = 0; i < 3000; ++i)
        text += QStringLiteral("Paragraph %1 of the long letter, with one mistaek in it.\n").arg(i);
    text += QStringLiteral("The lastt one.");
    QApplication::clipboard()->setText(text);
    QSignalSpy finished(editor->spellMarks(), &SpellMarks::finished);
    UserInput::key(editor, Qt::Key_V, Qt::ControlModifier);
    // The paste returns before the checking is done.
    QVERIFY(editor->spellMarks()->busy());
    QVERIFY(finished.wait(30000));
    const QStringList found = marks(editor);
    QCOMPARE(found.size(), 3001);
    QVERIFY(found.last().endsWith(":lastt"));
    // Typing meanwhile is checked at once.
    UserInput::type(editor, QStringLiteral(" Amen"));
    QCOMPARE(marks(editor).size(), 3001);
}

void TestSpelling::noDictionary()
{
    QTemporaryDir none;
    RichTextBox *editor = open({}, {none.path()});
    QVERIFY(editor);
    // The window's start-up has run by the time the welcome box was answered.
    QTest::qWait(200);
    QVERIFY(!editor->spellMarks());
    UserInput::type(editor, QStringLiteral("Teh end"));
    QCOMPARE(editor->text(), QStringLiteral("Teh end"));
    QCOMPARE(marks(editor), QStringList());
}

void TestSpelling::keysInWordProcessorModeOnly()
{
    RichTextBox *editor = open();
    QVERIFY(editor);
    UserInput::type(editor, QStringLiteral("Grace"));
    UserInput::key(editor, Qt::Key_A, Qt::ControlModifier);
    const auto format = [editor] {
        QTextCursor c(editor->document());
        c.setPosition(2);
        const QTextCharFormat f = c.charFormat();
        return QStringLiteral("%1%2%3").arg(f.fontWeight() >= QFont::Bold ? "B" : "-", f.fontItalic() ? "I" : "-",
                                            f.fontUnderline() ? "U" : "-");
    };
    const int steps = editor->document()->availableUndoSteps();
    UserInput::key(editor, Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(format(), QStringLiteral("B--"));
    UserInput::key(editor, Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(format(), QStringLiteral("-I-"));
    // Qt's editor alone would delete the line.
    UserInput::key(editor, Qt::Key_U, Qt::ControlModifier);
    QCOMPARE(format(), QStringLiteral("--U"));
    QCOMPARE(editor->text(), QStringLiteral("Grace"));
    QCOMPARE(editor->document()->availableUndoSteps(), steps + 3);
    UserInput::key(editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(format(), QStringLiteral("-I-"));
    UserInput::key(editor, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(format(), QStringLiteral("--U"));
    UserInput::key(editor, Qt::Key_Z, Qt::ControlModifier);
    UserInput::key(editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(format(), QStringLiteral("--U"));
    UserInput::key(editor, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(m_printer.printed, QStringList{"Grace"});

    // With the focus on a button of the word processor, the keys still act.
    m_window->widget("Command1")->setFocus(Qt::TabFocusReason);
    UserInput::key(editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(format(), QStringLiteral("-I-"));
    UserInput::key(editor, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(format(), QStringLiteral("--U"));

    // In browser mode they do nothing to the document.
    UserInput::click(m_window->widget("launch1"));
    for (const Qt::Key key : {Qt::Key_B, Qt::Key_I, Qt::Key_Z, Qt::Key_P})
        UserInput::key(m_window->widget("browser"), key, Qt::ControlModifier);
    QCOMPARE(format(), QStringLiteral("--U"));
    QCOMPARE(m_printer.printed.size(), 1);
}

QTEST_MAIN(TestSpelling)
#include "tst_spelling.moc"
