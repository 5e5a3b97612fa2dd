#include "editor/documentheight.h"

#include "editor/layoutlimit.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextList>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Qt's layout adds heights in fixed point, 1/64 pixel, each cut toward zero.
qreal fixed(qreal pixels)
{
    return std::trunc(pixels * 64) / 64;
}

// The characters whose advance is taken as it is: Latin letters and
// punctuation, spaces, dashes and quotes, none of them shaped with their
// neighbours, no control or formatting character among them. An index into
// a font's table, or -1.
struct CharacterRange
{
    char16_t first, last;
    constexpr int size() const { return last - first + 1; }
};
constexpr CharacterRange Ascii{0x20, 0x7E};                 // printable ASCII
constexpr CharacterRange Latin{0xA0, 0x24F};                // Latin-1 to Latin Extended-B
constexpr CharacterRange Dashes{0x2010, 0x2027};            // dashes, quotes, bullets, ellipsis
constexpr CharacterRange MorePunctuation{0x2030, 0x205E};   // per mille, primes, angle quotes, ...
constexpr char16_t SoftHyphen = 0xAD;                       // may add a hyphen where it breaks

int tableIndex(char16_t c)
{
    int start = 0;
    for (const CharacterRange &range : {Ascii, Latin, Dashes, MorePunctuation}) {
        if (c >= range.first && c <= range.last)
            return c == SoftHyphen ? -1 : start + (c - range.first);
        start += range.size();
    }
    return -1;
}
constexpr int TableSize = Ascii.size() + Latin.size() + Dashes.size() + MorePunctuation.size();

// The advances are summed in floating point, the layout's lines in fixed
// point: a tenth more than the measured width keeps the bound above what
// the layout makes of it.
constexpr qreal WidthMargin = 1.1;

// What a font's lines and characters measure; advances are looked up once.
struct FontMeasure
{
    explicit FontMeasure(const QFont &font)
        : metrics(font), ascent(metrics.ascent()), descent(metrics.descent()),
          leading(std::max<qreal>(metrics.leading(), 0)), widest(metrics.maxWidth()), advances(TableSize, -1)
    {
        // Spacing added to letters or words, or other capitals, change the
        // advances; the bound is not told for those.
        usable = font.letterSpacing() == 0 && font.wordSpacing() == 0
            && font.capitalization() == QFont::MixedCase;
    }
    // The character's advance, or a negative value when the font lacks it
    // (another font would draw it).
    qreal advance(int index, char16_t c)
    {
        float &a = advances[size_t(index)];
        if (a < 0)
            a = metrics.inFont(QChar(c)) ? float(metrics.horizontalAdvance(QChar(c))) : -2;
        return a;
    }
    QFontMetricsF metrics;
    qreal ascent, descent, leading;
    qreal widest;
    bool usable = true;
    std::vector<float> advances;
};

FontMeasure &measureOf(const QFont &font)
{
    static QHash<QString, std::shared_ptr<FontMeasure>> cache;
    std::shared_ptr<FontMeasure> &measure = cache[font.key()];
    if (!measure)
        measure = std::make_shared<FontMeasure>(font);
    return *measure;
}

// The width left for the paragraph's lines, and the first line's indent.
qreal paragraphWidth(const QTextBlock &block, qreal width)
{
    const QTextBlockFormat format = block.blockFormat();
    qreal indent = format.indent();
    if (const QTextList *list = block.textList())
        indent += list->format().indent();
    return width - format.leftMargin() - format.rightMargin() - indent * block.document()->indentWidth();
}

bool inRootFrame(const QTextBlock &block)
{
    return QTextCursor(block).currentFrame() == block.document()->rootFrame();
}

qreal frameInset(const QTextFrameFormat &format, bool top)
{
    return (top ? format.topMargin() : format.bottomMargin()) + format.border() + format.padding();
}

// Where the layout put the paragraph's top, margin included.
qreal placedTop(const QTextBlock &block)
{
    return block.layout()->position().y() - block.blockFormat().topMargin();
}

} // namespace

qreal DocumentHeight::lineWidth(const QTextDocument *document)
{
    const QTextFrameFormat frame = document->rootFrame()->frameFormat();
    return document->pageSize().width() - (frame.leftMargin() + frame.border() + frame.padding())
        - (frame.rightMargin() + frame.border() + frame.padding());
}

std::optional<qreal> DocumentHeight::bound(const QTextBlock &block, qreal width)
{
    const QTextBlockFormat format = block.blockFormat();
    if (!inRootFrame(block) || format.lineHeightType() != QTextBlockFormat::SingleHeight
        || format.nonBreakableLines())
        return std::nullopt;
    const qreal lineWidth = paragraphWidth(block, width) - std::max<qreal>(format.textIndent(), 0);

    // The text's width per line-separated piece, the tallest line and the
    // widest glyph of the paragraph's fonts.
    // A line takes the greatest ascent, descent and leading of its fonts.
    qreal ascent = 0, descent = 0, leading = 0;
    auto takeHeights = [&](const FontMeasure &measure) {
        ascent = std::max(ascent, measure.ascent);
        descent = std::max(descent, measure.descent);
        leading = std::max(leading, measure.leading);
    };
    if (block.length() <= 1)
        takeHeights(measureOf(block.charFormat().font())); // an empty line, in the paragraph's own font
    qreal widest = 0;
    qreal pieceWidth = 0;
    qreal lines = 0;
    auto endPiece = [&] {
        lines += 2;
        if (pieceWidth > 0)
            lines += std::floor(2 * WidthMargin * pieceWidth / std::max<qreal>(lineWidth - widest, 1));
        pieceWidth = 0;
    };
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat charFormat = fragment.charFormat();
        if (charFormat.isImageFormat() || charFormat.objectType() != QTextFormat::NoObject
            || (charFormat.verticalAlignment() != QTextCharFormat::AlignNormal
                && charFormat.verticalAlignment() != QTextCharFormat::AlignBaseline))
            return std::nullopt;
        FontMeasure &measure = measureOf(charFormat.font());
        if (!measure.usable)
            return std::nullopt;
        takeHeights(measure);
        widest = std::max(widest, measure.widest);
        const QString text = fragment.text();
        for (const QChar ch : text) {
            const char16_t c = ch.unicode();
            if (c == QChar::LineSeparator) {
                endPiece();
                continue;
            }
            const int index = tableIndex(c);
            if (index < 0)
                return std::nullopt;
            const qreal advance = measure.advance(index, c);
            if (advance < 0)
                return std::nullopt;
            pieceWidth += advance;
        }
    }
    if (lineWidth - widest < lineWidth / 2)
        return std::nullopt;
    endPiece();
    const qreal lineHeight = std::ceil((ascent + descent + leading) * 64) / 64;
    return lines * lineHeight + format.topMargin() + format.bottomMargin();
}

qreal DocumentHeight::exact(const QTextBlock &block, qreal width, qreal budget)
{
    const QTextDocument *document = block.document();
    const QTextBlockFormat format = block.blockFormat();
    // A paragraph in a table or frame is not told here: the editor makes
    // none, so it counts as too tall.
    if (!inRootFrame(block))
        return std::numeric_limits<qreal>::infinity();

    // Laid out as QTextDocumentLayout lays out a paragraph.
    QTextLayout layout(block);
    QTextOption option = document->defaultTextOption();
    option.setTextDirection(block.textDirection());
    option.setTabs(format.tabPositions());
    if (format.nonBreakableLines())
        option.setWrapMode(QTextOption::ManualWrap);
    layout.setTextOption(option);
    const qreal lineWidth = paragraphWidth(block, width);
    qreal height = format.topMargin() + format.bottomMargin();
    qreal overhang = 0;
    bool first = true;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        line.setLineWidth(std::max<qreal>(lineWidth - (first ? format.textIndent() : 0), 1));
        first = false;
        // Qt 6 moves down by the line's ascent, descent and leading (which
        // may be negative) rounded up to a whole pixel; the paragraph ends
        // no higher than its last line's bottom, which leaves out a
        // negative leading.
        const qreal advance = fixed(format.lineHeight(std::ceil(line.ascent() + line.descent() + line.leading()), 1.0));
        const qreal bottom = fixed(format.lineHeight(line.height(), 1.0));
        height += advance;
        overhang = std::max<qreal>(bottom - advance, 0);
        if (height + overhang > budget)
            break;
    }
    layout.endLayout();
    return height + overhang;
}

bool DocumentHeight::fitsAfterChange(const QTextDocument *document, qreal oldHeight, int from, int to, qreal width,
                                     qreal slack)
{
    const QTextBlock first = document->findBlock(std::max(0, std::min(from, to)));
    QTextBlock last = document->findBlock(std::max(from, to));
    if (!last.isValid())
        last = document->lastBlock();
    const QTextBlock next = last.next();
    // The paragraphs before and after keep their places and heights: above
    // the first changed one, and below the next one's old top.
    const QTextFrameFormat frame = document->rootFrame()->frameFormat();
    const qreal above = first.isValid() ? placedTop(first) : frameInset(frame, true);
    const qreal below = next.isValid() ? oldHeight - placedTop(next) : frameInset(frame, false);
    const qreal budget = LayoutLimit::MaxDocumentHeight - above - below - slack;
    if (budget < 0)
        return false;
    const QTextBlock end = last.next();

    // Bounds first: for most changes they settle it at once.
    qreal sum = 0;
    bool bounded = true;
    for (QTextBlock b = first; b.isValid() && b != end && bounded; b = b.next()) {
        const std::optional<qreal> paragraph = bound(b, width);
        bounded = paragraph.has_value();
        sum += paragraph.value_or(0);
        if (sum > budget)
            bounded = false;
    }
    if (bounded)
        return true;

    // Then the lines themselves, until the budget is spent.
    sum = 0;
    for (QTextBlock b = first; b.isValid() && b != end; b = b.next()) {
        sum += exact(b, width, budget - sum);
        if (sum > budget)
            return false;
    }
    return true;
}

bool DocumentHeight::clearlyFits(const QTextDocument *document, qreal oldHeight, int from, int to, qreal width,
                                 qreal slack, int insertedCharacters, qreal insertedWidth, qreal insertedLineHeight)
{
    // The changed paragraphs with their neighbours, which a change may join
    // to them.
    QTextBlock first = document->findBlock(std::max(0, std::min(from, to)));
    QTextBlock last = document->findBlock(std::max(from, to));
    if (!first.isValid() || !last.isValid())
        return false;
    if (first.previous().isValid())
        first = first.previous();
    if (last.next().isValid())
        last = last.next();
    const QTextBlock next = last.next();
    const QTextFrameFormat frame = document->rootFrame()->frameFormat();
    const qreal oldPart = (next.isValid() ? placedTop(next) : oldHeight - frameInset(frame, false)) - placedTop(first);

    qreal bounds = 0;
    qreal widest = insertedWidth;
    for (QTextBlock b = first; b.isValid() && b != next; b = b.next()) {
        const std::optional<qreal> paragraph = bound(b, width);
        if (!paragraph)
            return false;
        bounds += *paragraph;
        widest = std::max(widest, QFontMetricsF(b.charFormat().font()).maxWidth());
    }
    // Inserted text adds its width to a paragraph, and may start new ones.
    const qreal room = std::max<qreal>(width - widest, 1);
    const qreal inserted =
        (2 * WidthMargin * insertedCharacters * insertedWidth / room + 2 * (insertedCharacters + 1)) * insertedLineHeight;
    return oldHeight - oldPart + bounds + inserted + slack <= LayoutLimit::MaxDocumentHeight;
}
