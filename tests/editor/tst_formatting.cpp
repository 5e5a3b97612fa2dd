/*
 * Drives the editor's style and size buttons with simulated clicks and checks what they do to the
 * formats of single characters. Each test gets a fresh window from init() through the two member
 * pointers, fills the editor with known text and formats, clicks buttons, and reads the result
 * back one character at a time. Formats are compared as short strings, so that a whole document's
 * state can be held as a list and compared before a click, after it, after an undo and after a
 * redo.
 */
#include "controls/optionbutton.h"
#include "editor/richtextbox.h"
#include "support/testsupport.h"
#include "support/userinput.h"

#include <QTest>

namespace {

// The four style flags of one character. They are filled by position in of() and parse(), so the
// order of the fields must match the order of the values there: bold, italic, strike, underline.
// text() gives one fixed place to each flag, "-" where it is off; italic with underline reads
// "-I-U".
struct Styles
{
    bool bold = false, italic = false, strike = false, underline = false;
    static Styles of(const QTextCharFormat &f)
    {
        return {f.fontWeight() >= QFont::Bold, f.fontItalic(), f.fontStrikeOut(), f.fontUnderline()};
    }
    QString text() const
    {
        return QStringLiteral("%1%2%3%4").arg(bold ? "B" : "-", italic ? "I" : "-", strike ? "S" : "-", underline ? "U" : "-");
    }
};

// All four styles are set, also those that are off, so merging the result clears styles the text
// had before. The size is different: with points at 0 it is left unset, and a merge keeps the size
// already there.
QTextCharFormat formatOf(const Styles &s, int points = 0)
{
    QTextCharFormat f;
    f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(s.italic);
    f.setFontStrikeOut(s.strike);
    f.setFontUnderline(s.underline);
    if (points)
        f.setFontPointSize(points);
    return f;
}

// The format of the character at position pos (0-based).
QTextCharFormat charAt(RichTextBox *editor, int pos)
{
    QTextCursor c(editor->document());
    // charFormat() describes the character before the cursor, so the character at 0 is read from
    // position 1.
    c.setPosition(pos + 1);
    return c.charFormat();
}

// Letters may come in any order and missing ones mean off; an empty string gives plain text.
Styles parse(const QString &s)
{
    return {s.contains('B'), s.contains('I'), s.contains('S'), s.contains('U')};
}

// Every character's styles and size.
QStringList formatsOf(RichTextBox *editor)
{
    QStringList formats;
    // characterCount() includes the final paragraph separator, which is left out here: "Hello
    // world" counts 12 and gives 11 entries.
    for (int i = 0; i < editor->document()->characterCount() - 1; ++i)
        formats << Styles::of(charAt(editor, i)).text() + QString::number(charAt(editor, i).fontPointSize());
    return formats;
}

// Clicks the button: one click must be one change of the document, which
// one undo takes back whole and one redo brings back.
bool clickIsOneUndoStep(RichTextBox *editor, QWidget *button)
{
    // Only formats are compared, not the text. The redo at the end leaves the document as the
    // click made it, so callers can go on to check the result.
    const QStringList before = formatsOf(editor);
    UserInput::click(button);
    const QStringList after = formatsOf(editor);
    editor->document()->undo();
    const bool undone = formatsOf(editor) == before;
    editor->document()->redo();
    return undone && formatsOf(editor) == after;
}

} // namespace

class TestFormatting : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setUpTestApplication(); }
    void init();
    void cleanup();
    void styleButtonsAreExclusive_data();
    void styleButtonsAreExclusive();
    void sizeOverMixedSelection_data();
    void sizeOverMixedSelection();
    void buttonsKeepFocusAndSelection();

private:
    // A fresh window for each test, on screen in word processor mode; made
    // in init() so that a window that never comes up fails the test there.
    std::unique_ptr<TestWindow> m_window;
    RichTextBox *m_editor = nullptr;
};

void TestFormatting::init()
{
    m_window = std::make_unique<TestWindow>();
    TestWindow &w = *m_window;
    w.endSplash();
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window()));
    UserInput::click(w.widget("launch2"));
    m_editor = w.get<RichTextBox>("textbox");
    QVERIFY(m_editor && m_editor->isVisible());
}

void TestFormatting::cleanup()
{
    // The pointer refers to a widget of the window, so it is cleared before the window goes.
    m_editor = nullptr;
    m_window.reset();
}

void TestFormatting::styleButtonsAreExclusive_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("result");
    const QList<QPair<QString, QString>> buttons = {{"Command1", "B"}, {"Command2", "I"}, {"Command3", "U"}, {"Command5", "S"}};
    // Four starting styles by four buttons give 16 rows. The expected result is the button's own
    // style whatever the start: "I" on "BISU" must leave only italic.
    for (const QString start : {"", "B", "IU", "BISU"})
        for (const auto &[button, style] : buttons)
            QTest::addRow("%s on '%s'", qPrintable(style), qPrintable(start)) << start << button << style;
}

void TestFormatting::styleButtonsAreExclusive()
{
    QFETCH(QString, start);
    QFETCH(QString, button);
    QFETCH(QString, result);
    TestWindow &w = *m_window;
    RichTextBox *editor = m_editor;

    // On a selection: the selected characters take exactly one style; the
    // rest keep theirs; face and size stay.
    editor->setPlainText("Hello world");
    QTextCursor all(editor->document());
    all.select(QTextCursor::Document);
    // 20 points is none of the sizes that the option buttons set.
    all.mergeCharFormat(formatOf(parse(start), 20));
    QTextCursor c = editor->textCursor();
    c.setPosition(0);
    c.setPosition(5, QTextCursor::KeepAnchor);
    editor->setTextCursor(c);
    QVERIFY(clickIsOneUndoStep(editor, w.widget(button)));
    UserInput::click(w.widget(button)); // not a toggle
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(Styles::of(charAt(editor, i)).text(), parse(result).text());
        QCOMPARE(charAt(editor, i).fontPointSize(), 20.0);
    }
    // Index 7 is the "o" of "world", outside the selected 0 to 4.
    QCOMPARE(Styles::of(charAt(editor, 7)).text(), parse(start).text());

    // At the insertion point: what is typed next takes it; nothing there changes.
    c.setPosition(11);
    editor->setTextCursor(c);
    UserInput::click(w.widget(button));
    QCOMPARE(Styles::of(charAt(editor, 10)).text(), parse(start).text());
    // The click gives the focus to the button, so it has to come back before typing; the style
    // chosen for the next character must outlast that.
    editor->setFocus();
    UserInput::type(editor, "X");
    QCOMPARE(editor->toPlainText(), QStringLiteral("Hello worldX"));
    QCOMPARE(Styles::of(charAt(editor, 11)).text(), parse(result).text());
}

void TestFormatting::sizeOverMixedSelection_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("points");
    const QList<QPair<QString, int>> sizes = {{"Option1", 8},  {"Option2", 12}, {"Option3", 14}, {"Option4", 16},
                                              {"Option5", 18}, {"Option6", 24}, {"Option7", 40}, {"Option8", 72}};
    for (const auto &[button, points] : sizes)
        QTest::addRow("%d", points) << button << points;
}

void TestFormatting::sizeOverMixedSelection()
{
    QFETCH(QString, button);
    QFETCH(int, points);
    TestWindow &w = *m_window;
    RichTextBox *editor = m_editor;
    editor->setPlainText("aaaa bbbb cccc");
    QTextCursor c(editor->document());
    c.setPosition(0);
    c.setPosition(4, QTextCursor::KeepAnchor);
    // "aaaa" becomes bold at 10 points and "bbbb" italic and underlined at 30, while the spaces
    // and "cccc" keep the default, so the selection mixes sizes and styles.
    c.mergeCharFormat(formatOf({.bold = true}, 10));
    c.setPosition(5);
    c.setPosition(9, QTextCursor::KeepAnchor);
    c.mergeCharFormat(formatOf({.italic = true, .underline = true}, 30));
    c.setPosition(0);
    c.setPosition(14, QTextCursor::KeepAnchor);
    editor->setTextCursor(c);

    QVERIFY(clickIsOneUndoStep(editor, w.widget(button)));
    for (int i = 0; i < 14; ++i)
        QCOMPARE(charAt(editor, i).fontPointSize(), double(points));
    // Indexes 1 and 6 lie in "aaaa" and "bbbb": a size change must leave their different styles
    // alone.
    QCOMPARE(Styles::of(charAt(editor, 1)).text(), QStringLiteral("B---"));
    QCOMPARE(Styles::of(charAt(editor, 6)).text(), QStringLiteral("-I-U"));
    QVERIFY(w.get<OptionButton>(button)->isChecked());
}

void TestFormatting::buttonsKeepFocusAndSelection()
{
    TestWindow &w = *m_window;
    RichTextBox *editor = m_editor;
    editor->setPlainText("small BIG");
    QTextCursor c(editor->document());
    c.setPosition(6);
    c.setPosition(9, QTextCursor::KeepAnchor);
    editor->setTextCursor(c);
    UserInput::click(w.widget("Option8"));
    QCOMPARE(QApplication::focusWidget(), w.widget("Option8"));
    UserInput::click(w.widget("Command2"));
    QCOMPARE(QApplication::focusWidget(), w.widget("Command2"));

    // "8" clears the size selected before; moving the caret changes no button.
    UserInput::click(w.widget("Option1"));
    QVERIFY(w.get<OptionButton>("Option1")->isChecked());
    QVERIFY(!w.get<OptionButton>("Option8")->isChecked());
    editor->setFocus();
    // Home takes the caret to "small", which the size buttons never touched, so a button that
    // followed the caret would show here.
    UserInput::key(editor, Qt::Key_Home);
    QVERIFY(w.get<OptionButton>("Option1")->isChecked());
    QVERIFY(!w.get<QAbstractButton>("Command1")->isChecked());
}

QTEST_MAIN(TestFormatting)
#include "tst_formatting.moc"
