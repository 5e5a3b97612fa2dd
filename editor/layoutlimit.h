#pragma once

#include <QtGlobal>

namespace LayoutLimit {

// The tallest a laid-out document may become, in pixels, as QTextDocument
// reports its height (margins included).
//
// Qt's text layout lays a document out as one page as tall as its largest
// fixed-point value (INT_MAX / 256 units = 8 388 607 pixels). A change laid
// out in place (a character-format merge such as a size button's, a paste
// into existing text, typing) that takes the document past that height
// never ends: the GUI thread spins in QTextDocumentLayout for good. Measured
// by bench/bench_layoutlimit on this Qt (6.4): a merge to exactly 8 388 607
// pixels finishes in a tenth of a second, one to 8 388 607 + 1/64 never
// does. (A line typed at the top survives past it in that measurement;
// the bound is kept for every change all the same.)
//
// The word processor keeps every document within this height: RichTextBox
// refuses a change that would pass it, leaving the document as it was.
inline constexpr qreal MaxDocumentHeight = 8388607.0;

}
