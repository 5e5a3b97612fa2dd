#pragma once

#include <QTextDocumentFragment>

class QMimeData;

// What the word processor takes from the clipboard or a drop: text with
// its character formats (fonts, sizes up to 72 points, styles, colours) in
// plain paragraphs. Tables, frames and lists become paragraphs in their
// order; pictures and other objects are left out; sizes above the largest
// size button are brought down to it. Plain text (or rich text where the
// editor takes none) comes as QTextEdit takes it.
namespace PastedText {

inline constexpr qreal MaxPointSize = 72;

QTextDocumentFragment fromMimeData(const QMimeData *source, bool richText);

// A document's paragraphs as such plain paragraphs.
QTextDocumentFragment plainParagraphs(const QTextDocument &document);

}
