#pragma once

#include <QtGlobal>
#include <optional>

class QTextBlock;
class QTextDocument;

// How tall a document's paragraphs lay out, told without Qt's document
// layout, so that a change can be judged before that layout meets it (see
// editor/layoutlimit.h). All heights are in pixels, as QTextDocument
// reports its size.
namespace DocumentHeight {

// The width the document's lines are laid out in: the page less the root
// frame's margins, borders and padding.
qreal lineWidth(const QTextDocument *document);

// An upper bound of the paragraph's laid-out height at that width, from its
// characters' advances and its fonts' heights alone, without laying it out.
// Every two lines of a paragraph broken at word boundaries (or anywhere
// within a word too long for a line) hold more than a line's width less one
// glyph, so it has at most 2 T / (width - widest glyph) + 2 lines for text
// T wide. Nothing when it cannot be told that way (tabs, scripts that are
// shaped, a character its font lacks, objects, letter spacing, ...).
std::optional<qreal> bound(const QTextBlock &block, qreal width);

// The paragraph's laid-out height at that width, its lines broken as Qt's
// document layout breaks them; the counting stops once it passes budget.
qreal exact(const QTextBlock &block, qreal width, qreal budget);

// Inside an edit block, after a change and before Qt's layout has seen it:
// whether the document, laid out at oldHeight before the change, stays
// within LayoutLimit::MaxDocumentHeight. The change lies within the
// paragraphs holding positions from .. to (as they are now); the others
// keep the places the layout gave them. slack is added for what may move
// besides (a scroll bar that appears narrows the page).
bool fitsAfterChange(const QTextDocument *document, qreal oldHeight, int from, int to, qreal width, qreal slack);

// Before a change of the paragraphs holding from .. to that inserts at
// most insertedCharacters of at most insertedWidth each in lines at most
// insertedLineHeight high: whether bounds alone show that the document,
// laid out at oldHeight, stays within the limit (slack added as for
// fitsAfterChange). False when not sure.
bool clearlyFits(const QTextDocument *document, qreal oldHeight, int from, int to, qreal width, qreal slack,
                 int insertedCharacters, qreal insertedWidth, qreal insertedLineHeight);

}
