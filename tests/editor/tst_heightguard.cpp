// The word processor's document never grows taller than Qt's layout can
// lay out (editor/layoutlimit.h): the measure of a paragraph's height
// agrees with Qt's layout, its bound is never below it, and every change
// that would pass the limit is refused with the document left as it was.
#include "controls/dialogs.h"
#include "editor/documentheight.h"
#include "editor/pastedtext.h"
#include "editor/richtextbox.h"
#include "support/testsupport.h"
#include "support/userinput.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextTable>

namespace {

// Qt's layout never ends past INT_MAX / 256 pixels (measured with
// bench/bench_layoutlimit); pinned here, not taken from the product.
constexpr qreal QtLayoutLimit = 8388607.0;

QString words(QRandomGenerator &random, int count)
{
    static const char *const list[] = {"The", "Lord", "is", "my", "shepherd;", "I", "shall", "not", "want.",
                                       "pastures", "still", "waters", "righteousness", "\u2014", "valley",
                                       "Hallelujah!", "\u00e9glise", "na\u00efve", "\u201cgrace\u201d",
                                       "supercalifragilisticexpialidociouslyprolongedword"};
    QString text;
    for (int i = 0; i < count; ++i) {
        if (i)
            text += QLatin1Char(' ');
        text += QString::fromUtf8(list[random.bounded(int(std::size(list)))]);
    }
    return text;
}

QTextCharFormat randomFormat(QRandomGenerator &random)
{
    static const char *const families[] = {"Liberation Sans", "Liberation Serif", "DejaVu Sans", "URW Bookman"};
    static const int sizes[] = {8, 12, 14, 16, 18, 24, 40, 72};
    QTextCharFormat format;
    if (random.bounded(3) == 0)
        format.setFontFamilies({QString::fromLatin1(families[random.bounded(4)])});
    if (random.bounded(2) == 0)
        format.setFontPointSize(sizes[random.bounded(8)]);
    format.setFontWeight(random.bounded(2) ? QFont::Bold : QFont::Normal);
    format.setFontItalic(random.bounded(3) == 0);
    format.setFontUnderline(random.bounded(4) == 0);
    return format;
}

// A document of paragraphs of mixed sizes, faces and styles, some empty,
// some with line separators or tabs, some with one word longer than a line.
void fillRandomly(RichTextBox *editor, quint32 seed, int paragraphs)
{
    QRandomGenerator random(seed);
    editor->clear();
    QTextCursor cursor(editor->document());
    for (int p = 0; p < paragraphs; ++p) {
        if (p)
            cursor.insertBlock(QTextBlockFormat(), randomFormat(random));
        const int runs = random.bounded(4);
        for (int r = 0; r < runs; ++r) {
            QString text = words(random, 1 + random.bounded(60));
            if (random.bounded(8) == 0)
                text += QChar::LineSeparator;
            if (random.bounded(10) == 0)
                text += QLatin1Char('\t');
            cursor.insertText(text, randomFormat(random));
        }
    }
}

// Where Qt's layout put each paragraph: its height as the distance to the
// next one's top, the last one's to the document's bottom.
QList<qreal> laidOutHeights(RichTextBox *editor)
{
    QTextDocument *doc = editor->document();
    const qreal height = doc->documentLayout()->documentSize().height();
    const qreal bottomInset = doc->rootFrame()->frameFormat().bottomMargin();
    QList<qreal> heights;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const qreal top = b.layout()->position().y();
        const qreal next = b.next().isValid() ? b.next().layout()->position().y() : height - bottomInset;
        heights << next - top;
    }
    return heights;
}

// A document of paragraphs of plain prose, about the given size.
QString prose(qsizetype bytes)
{
    QRandomGenerator random(7);
    QString text;
    text.reserve(bytes + 2000);
    while (text.size() < bytes) {
        text += words(random, 40 + random.bounded(160));
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace

class TestHeightGuard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void measureAgreesWithQtsLayout_data();
    void measureAgreesWithQtsLayout();
    void boundIsNeverBelow_data();
    void boundIsNeverBelow();
    void sizeChangePastTheLimitIsRefused();
    void sizeChangeWithinTheLimitIsMade();
    void styleButtonIsOneMergeAndOneUndoStep();
    void pastePastTheLimitIsRefused();
    void typingAtTheLimitIsRefused();
    void inputMethodTextAtTheLimitIsRefused();
    void pasteComesAsPlainParagraphs();

private:
    void pasteText(const QString &text);
    qreal fillToTheLimit();
    std::unique_ptr<RichTextBox> m_editor;
    QStringList m_messages;
    std::unique_ptr<ScopedDialogResponder> m_answer;
};

void TestHeightGuard::initTestCase()
{
    setUpTestApplication();
}

void TestHeightGuard::init()
{
    // The word processor's editor: its size, its font.
    m_editor = std::make_unique<RichTextBox>();
    m_editor->setFont(makeFont(DefaultFont));
    m_editor->resize(609, 369);
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
    m_messages.clear();
    m_answer = std::make_unique<ScopedDialogResponder>([this](const Dialogs::Request &r) {
        m_messages << r.text;
        return QString();
    });
}

void TestHeightGuard::cleanup()
{
    m_answer.reset();
    m_editor.reset();
}

// As the user pastes text copied elsewhere.
void TestHeightGuard::pasteText(const QString &text)
{
    QApplication::clipboard()->setText(text);
    m_editor->setFocus();
    m_editor->paste();
}

void TestHeightGuard::measureAgreesWithQtsLayout_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 12; ++seed)
        QTest::addRow("document %u", seed) << seed;
}

void TestHeightGuard::measureAgreesWithQtsLayout()
{
    QFETCH(quint32, seed);
    fillRandomly(m_editor.get(), seed, 60);
    const QList<qreal> actual = laidOutHeights(m_editor.get());
    const qreal width = DocumentHeight::lineWidth(m_editor->document());
    int i = 0;
    for (QTextBlock b = m_editor->document()->begin(); b.isValid(); b = b.next(), ++i)
        QCOMPARE(DocumentHeight::exact(b, width, 1e9), actual[i]);
}

void TestHeightGuard::boundIsNeverBelow_data()
{
    measureAgreesWithQtsLayout_data();
}

void TestHeightGuard::boundIsNeverBelow()
{
    QFETCH(quint32, seed);
    fillRandomly(m_editor.get(), seed + 100, 60);
    const qreal width = DocumentHeight::lineWidth(m_editor->document());
    int told = 0;
    for (QTextBlock b = m_editor->document()->begin(); b.isValid(); b = b.next()) {
        const qreal exact = DocumentHeight::exact(b, width, 1e9);
        if (const auto bound = DocumentHeight::bound(b, width)) {
            ++told;
            QVERIFY2(*bound >= exact, qPrintable(QStringLiteral("%1 < %2").arg(*bound).arg(exact)));
        }
    }
    QVERIFY(told > 20); // tabs aside, most paragraphs are told
}

// 1 MB of prose at 72 points is about 11 million pixels tall: the size is
// refused at once, with a message, and the document stays as it was.
void TestHeightGuard::sizeChangePastTheLimitIsRefused()
{
    pasteText(prose(1000 * 1000));
    QTextDocument *doc = m_editor->document();
    const qreal before = doc->documentLayout()->documentSize().height();
    const int undoSteps = doc->availableUndoSteps();
    const QString html = doc->toHtml();
    m_editor->selectAll();
    QElapsedTimer clock;
    clock.start();
    m_editor->setSelFontSize(72);
    const qint64 ms = clock.elapsed();
    QCOMPARE(m_messages, QStringList{RichTextBox::TooTallText});
    QCOMPARE(doc->documentLayout()->documentSize().height(), before);
    QCOMPARE(doc->toHtml(), html);
    QCOMPARE(doc->availableUndoSteps(), undoSteps);
    QVERIFY(!doc->isRedoAvailable());
    QVERIFY(m_editor->textCursor().hasSelection());
    QVERIFY2(ms < 10000, qPrintable(QString::number(ms)));
    qInfo("72 points refused on 1 MB in %lld ms", ms);

    // What fits is still done: 14 points.
    m_editor->setSelFontSize(14);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(doc->documentLayout()->documentSize().height() > before);
    QVERIFY(doc->documentLayout()->documentSize().height() <= QtLayoutLimit);
}

// A change that takes the document close to the limit, but not past it.
void TestHeightGuard::sizeChangeWithinTheLimitIsMade()
{
    // About 0.6 MB at 72 points: near 7 million pixels.
    pasteText(prose(600 * 1000));
    m_editor->selectAll();
    m_editor->setSelFontSize(72);
    QCOMPARE(m_messages, QStringList());
    const qreal height = m_editor->document()->documentLayout()->documentSize().height();
    QVERIFY2(height > 5e6 && height <= QtLayoutLimit, qPrintable(QString::number(height)));
}

void TestHeightGuard::styleButtonIsOneMergeAndOneUndoStep()
{
    m_editor->setPlainText(QStringLiteral("Blessed are the meek"));
    QTextDocument *doc = m_editor->document();
    const int steps = doc->availableUndoSteps();
    m_editor->selectAll();
    m_editor->setSelStyles({.bold = true, .underline = true});
    QCOMPARE(doc->availableUndoSteps(), steps + 1);
    QTextCursor c(doc);
    c.setPosition(3);
    QVERIFY(c.charFormat().fontWeight() >= QFont::Bold);
    QVERIFY(c.charFormat().fontUnderline());
    doc->undo();
    c.setPosition(3);
    QVERIFY(c.charFormat().fontWeight() < QFont::Bold);
    QVERIFY(!c.charFormat().fontUnderline());
}

void TestHeightGuard::pastePastTheLimitIsRefused()
{
    m_editor->setPlainText(QStringLiteral("Dear friend,\nkeep this letter."));
    QTextCursor c = m_editor->textCursor();
    c.movePosition(QTextCursor::End);
    m_editor->setTextCursor(c);
    QTextCharFormat big;
    big.setFontPointSize(72);
    m_editor->mergeCurrentCharFormat(big); // typed and pasted text takes 72 points

    // 1 MB as rich text at 72 points: past the limit.
    QString html = QStringLiteral("<p style=\"font-size:72pt\">") + prose(1000 * 1000).toHtmlEscaped() + "</p>";
    QMimeData *data = new QMimeData;
    data->setHtml(html);
    QApplication::clipboard()->setMimeData(data);
    m_editor->paste();
    QCOMPARE(m_messages, QStringList{RichTextBox::TooTallText});
    QCOMPARE(m_editor->toPlainText(), QStringLiteral("Dear friend,\nkeep this letter."));
    QVERIFY(!m_editor->document()->isRedoAvailable());
}

// A document at the limit: Enter, which adds a line, is refused; typing a
// letter that fits in the last line is taken; deleting is always taken.
// Paragraphs of one line at 72 points up to where one more line would not
// fit; the cursor at the end. Returns the height.
qreal TestHeightGuard::fillToTheLimit()
{
    QTextDocument *doc = m_editor->document();
    QTextCharFormat big;
    big.setFontPointSize(72);
    QString lines;
    for (int i = 0; i < 74000; ++i)
        lines += QStringLiteral("Amen\n");
    lines.chop(1);
    QTextCursor all(doc);
    all.insertText(lines, big);
    const qreal lineHeight = doc->documentLayout()->blockBoundingRect(doc->begin()).height();
    qreal height = doc->documentLayout()->documentSize().height();
    QTextCursor end(doc);
    end.movePosition(QTextCursor::End);
    while (height + lineHeight <= QtLayoutLimit) {
        end.insertText(QStringLiteral("\nAmen"), big);
        height = doc->documentLayout()->documentSize().height();
    }
    m_editor->setTextCursor(end);
    m_editor->setFocus();
    return height;
}

// A document at the limit: Enter, which adds a line, is refused; typing a
// letter that fits in the last line is taken; deleting is always taken.
void TestHeightGuard::typingAtTheLimitIsRefused()
{
    QTextDocument *doc = m_editor->document();
    const qreal height = fillToTheLimit();

    UserInput::key(m_editor.get(), Qt::Key_Return);
    QCOMPARE(m_messages, QStringList{RichTextBox::TooTallText});
    QCOMPARE(doc->documentLayout()->documentSize().height(), height);
    QVERIFY(m_editor->toPlainText().endsWith(QStringLiteral("Amen")));

    UserInput::key(m_editor.get(), Qt::Key_Exclam);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_editor->toPlainText().endsWith(QStringLiteral("Amen!")));
    UserInput::key(m_editor.get(), Qt::Key_Backspace);
    UserInput::key(m_editor.get(), Qt::Key_Backspace);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_editor->toPlainText().endsWith(QStringLiteral("Ame")));
    QVERIFY(doc->documentLayout()->documentSize().height() <= QtLayoutLimit);
}

// Text an input method gives: taken where it fits, refused at the limit.
// The platform's input context hands its commit to the focus object, not
// through the window, so the test does the same.
void TestHeightGuard::inputMethodTextAtTheLimitIsRefused()
{
    QTextDocument *doc = m_editor->document();
    const qreal height = fillToTheLimit();
    m_editor->activateWindow();
    m_editor->setFocus();
    QTRY_COMPARE(QGuiApplication::focusObject(), m_editor.get());
    QInputMethodEvent longText(QString(), {});
    longText.setCommitString(QStringLiteral(" and the peace of God, which passeth all understanding"));
    QApplication::sendEvent(QGuiApplication::focusObject(), &longText);
    QCOMPARE(m_messages, QStringList{RichTextBox::TooTallText});
    QVERIFY(m_editor->toPlainText().endsWith(QStringLiteral("Amen")));
    QCOMPARE(doc->documentLayout()->documentSize().height(), height);

    QInputMethodEvent shortText(QString(), {});
    shortText.setCommitString(QStringLiteral("!"));
    QApplication::sendEvent(QGuiApplication::focusObject(), &shortText);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_editor->toPlainText().endsWith(QStringLiteral("Amen!")));
}

// Pasted rich text keeps its characters' formats in plain paragraphs:
// tables become paragraphs, pictures stay out, sizes go no higher than 72.
void TestHeightGuard::pasteComesAsPlainParagraphs()
{
    QTextDocument source;
    source.setHtml(QStringLiteral("<p><b>Bold</b> and <span style=\"font-size:300pt\">huge</span></p>"
                                  "<table><tr><td>cell one</td><td>cell two</td></tr></table>"
                                  "<p>picture <img src=\"file:///dev/zero\" width=\"4000\" height=\"4000\"> end</p>"
                                  "<ul><li>listed</li></ul>"));
    QTextDocument pasted;
    QTextCursor(&pasted).insertFragment(PastedText::plainParagraphs(source));
    // The paragraph a table leaves after it stays, empty.
    QCOMPARE(pasted.toPlainText(), QStringLiteral("Bold and huge\ncell one\ncell two\n\npicture  end\nlisted"));
    for (QTextBlock b = pasted.begin(); b.isValid(); b = b.next()) {
        QCOMPARE(QTextCursor(b).currentFrame(), pasted.rootFrame());
        QVERIFY(!b.textList());
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            QVERIFY(!it.fragment().charFormat().isImageFormat());
            QVERIFY(it.fragment().charFormat().fontPointSize() <= 72);
        }
    }
    QTextCursor bold(&pasted);
    bold.setPosition(2);
    QVERIFY(bold.charFormat().fontWeight() >= QFont::Bold);
    QTextCursor huge(&pasted);
    huge.setPosition(11);
    QCOMPARE(huge.charFormat().fontPointSize(), 72.0);
}

QTEST_MAIN(TestHeightGuard)
#include "tst_heightguard.moc"
