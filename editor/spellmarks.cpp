#include "editor/spellmarks.h"

#include "spelling/spellchecker.h"
#include "spelling/words.h"

#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <limits>

namespace {

// Whether a paragraph was checked since it last changed; one without
// (a new one) waits. Kept as the block's user data, which, unlike its user
// state, is no part of the document (its HTML carries the state).
class Checked : public QTextBlockUserData
{
public:
    bool checked = false;
};

bool isChecked(const QTextBlock &block)
{
    const auto *data = dynamic_cast<const Checked *>(block.userData());
    return data && data->checked;
}

void setChecked(QTextBlock block, bool checked)
{
    auto *data = dynamic_cast<Checked *>(block.userData());
    if (!data) {
        if (!checked)
            return;
        data = new Checked;
        block.setUserData(data);
    }
    data->checked = checked;
}
// Longer paragraphs are left to the background even when typed in.
constexpr int AtOnceChars = 20'000;
constexpr int AtOnceBlocks = 4;
// The background looks at the clock once per this many words.
constexpr int WordsPerClockLook = 64;

// A first guess at how long the layout takes per character it lays out
// again, and the least it is taken to take.
constexpr double FirstRedrawNsPerChar = 500;
constexpr double MinRedrawNsPerChar = 50;

qint64 nowNs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.nsecsElapsed();
}

}

SpellMarks::SpellMarks(QTextDocument *document, std::unique_ptr<SpellChecker> checker, QObject *parent)
    : QObject(parent), m_document(document), m_checker(std::move(checker)), m_redrawNsPerChar(FirstRedrawNsPerChar)
{
    m_mark.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    m_mark.setUnderlineColor(Qt::red);
    m_slices.setInterval(0);
    connect(&m_slices, &QTimer::timeout, this, &SpellMarks::slice);
    connect(document, &QTextDocument::contentsChange, this, &SpellMarks::contentsChanged);
    recheckAll();
}

SpellMarks::~SpellMarks() = default;

void SpellMarks::recheckAll()
{
    for (QTextBlock b = m_document->begin(); b.isValid(); b = b.next())
        setChecked(b, false);
    m_scanFrom = 0;
    m_partBlock = -1;
    m_slices.start();
}

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

}

void SpellMarks::contentsChanged(int from, int removed, int added)
{
    if (m_applying)
        return;
    // A key typed or deleted at the end of a word: that word is being typed.
    m_typedWordEnd = -1;
    const int end = from + added;
    if (added + removed >= 1 && added <= 1 && removed <= 1 && end > 0
        && isWordChar(m_document->characterAt(end - 1)) && !isWordChar(m_document->characterAt(end)))
        m_typedWordEnd = end;
    const QTextBlock first = m_document->findBlock(from);
    QTextBlock last = m_document->findBlock(from + added);
    if (!last.isValid())
        last = m_document->lastBlock();
    int blocks = 0;
    int chars = 0;
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        setChecked(b, false);
        ++blocks;
        chars += b.length();
        if (b == last)
            break;
    }
    if (m_partBlock >= first.blockNumber())
        m_partBlock = -1;
    if (blocks <= AtOnceBlocks && chars <= AtOnceChars) {
        for (QTextBlock b = first; b.isValid(); b = b.next()) {
            QList<QTextLayout::FormatRange> marks;
            check(b, 0, marks, std::numeric_limits<qint64>::max());
            apply(b, marks);
            if (b == last)
                break;
        }
        return;
    }
    m_scanFrom = std::min(m_scanFrom, first.position());
    m_slices.start();
}

int SpellMarks::check(const QTextBlock &block, int offset, QList<QTextLayout::FormatRange> &marks,
                      qint64 deadlineNs) const
{
    const QString text = block.text();
    const int typedWordEnd = m_typedWordEnd - block.position();
    const QList<SpellWords::Word> words = SpellWords::toCheck(QStringView(text).sliced(offset));
    int looked = 0;
    for (const SpellWords::Word &w : words) {
        if (++looked % WordsPerClockLook == 0 && nowNs() > deadlineNs)
            return offset + w.start;
        if (offset + w.start + w.length == typedWordEnd)
            continue;
        if (!m_checker->isCorrect(QStringView(text).sliced(offset + w.start, w.length)))
            marks.append({offset + w.start, w.length, m_mark});
    }
    return -1;
}

bool SpellMarks::setMarks(const QTextBlock &block, const QList<QTextLayout::FormatRange> &marks)
{
    setChecked(block, true);
    QTextLayout *layout = block.layout();
    if (layout->formats().isEmpty() && marks.isEmpty())
        return false;
    layout->setFormats(marks);
    return true;
}

void SpellMarks::redraw(int from, int to)
{
    // Redrawn with the marks; the lines stay as they were laid out.
    m_applying = true;
    m_document->markContentsDirty(from, to - from);
    m_applying = false;
}

void SpellMarks::apply(const QTextBlock &block, const QList<QTextLayout::FormatRange> &marks)
{
    if (setMarks(block, marks))
        redraw(block.position(), block.position() + block.length());
}

void SpellMarks::slice()
{
    // Half the slice finds the marks; the paragraphs that got new ones are
    // then laid out again together (one pass over many costs far less than
    // one per paragraph), as many as the other half has time for at the
    // pace the last passes had.
    const qint64 halfSliceNs = qint64(SliceMs) * 1000 * 1000 / 2;
    const qint64 deadline = nowNs() + halfSliceNs;
    const qint64 maxChars = std::max<qint64>(1, qint64(halfSliceNs / m_redrawNsPerChar));
    int from = -1, to = -1;
    const auto marked = [&](const QTextBlock &b) {
        if (from < 0)
            from = b.position();
        to = b.position() + b.length();
    };
    QTextBlock b = m_document->findBlock(m_scanFrom);
    if (!b.isValid())
        b = m_document->begin();
    while (b.isValid()) {
        if (!isChecked(b)) {
            int offset = 0;
            QList<QTextLayout::FormatRange> marks;
            if (m_partBlock == b.blockNumber()) {
                offset = m_partOffset;
                marks = std::exchange(m_partMarks, {});
            }
            m_partBlock = -1;
            const int stopped = check(b, offset, marks, deadline);
            if (stopped >= 0) {
                m_partBlock = b.blockNumber();
                m_partOffset = stopped;
                m_partMarks = marks;
                m_scanFrom = b.position();
                break;
            }
            if (setMarks(b, marks))
                marked(b);
            if (nowNs() > deadline || (from >= 0 && to - from >= maxChars)) {
                m_scanFrom = b.next().isValid() ? b.next().position() : b.position();
                break;
            }
        }
        b = b.next();
    }
    if (from >= 0) {
        const qint64 started = nowNs();
        redraw(from, to);
        const double pace = double(nowNs() - started) / (to - from);
        m_redrawNsPerChar = std::max(MinRedrawNsPerChar, (m_redrawNsPerChar + pace) / 2);
    }
    if (b.isValid())
        return;
    // Changes made before the scan point meanwhile moved it back; once a
    // pass finds nothing left, the work is done.
    m_scanFrom = m_document->characterCount();
    m_slices.stop();
    emit finished();
}

void SpellMarks::insertionPointMoved(int position)
{
    if (m_typedWordEnd < 0 || position == m_typedWordEnd)
        return;
    const QTextBlock block = m_document->findBlock(std::exchange(m_typedWordEnd, -1));
    if (!block.isValid() || !isChecked(block))
        return;
    if (block.length() > AtOnceChars) {
        setChecked(block, false);
        m_scanFrom = std::min(m_scanFrom, block.position());
        m_slices.start();
        return;
    }
    QList<QTextLayout::FormatRange> marks;
    check(block, 0, marks, std::numeric_limits<qint64>::max());
    apply(block, marks);
}

std::optional<std::pair<int, int>> SpellMarks::misspeltAt(int position) const
{
    const QTextBlock block = m_document->findBlock(position);
    if (!block.isValid())
        return std::nullopt;
    const int at = position - block.position();
    for (const QTextLayout::FormatRange &r : block.layout()->formats())
        if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline && r.start <= at
            && at <= r.start + r.length)
            return std::pair(block.position() + r.start, r.length);
    return std::nullopt;
}
