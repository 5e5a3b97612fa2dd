#include "editor/pastedtext.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// A character format the editor can lay out and vouch for: no object, no
// link to a picture, a size no larger than the largest size button.
QTextCharFormat cleaned(QTextCharFormat format)
{
    format.clearProperty(QTextFormat::ObjectType);
    format.clearProperty(QTextFormat::ImageName);
    format.clearProperty(QTextFormat::ImageWidth);
    format.clearProperty(QTextFormat::ImageHeight);
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > PastedText::MaxPointSize)
        format.setFontPointSize(PastedText::MaxPointSize);
    if (format.hasProperty(QTextFormat::FontPixelSize)
        && format.intProperty(QTextFormat::FontPixelSize) > PastedText::MaxPointSize * 96 / 72)
        format.setProperty(QTextFormat::FontPixelSize, int(PastedText::MaxPointSize * 96 / 72));
    return format;
}

} // namespace

QTextDocumentFragment PastedText::plainParagraphs(const QTextDocument &document)
{
    QTextDocument plain;
    QTextCursor cursor(&plain);
    bool first = true;
    // Every paragraph, in tables and frames too, in the document's order.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!first)
            cursor.insertBlock(QTextBlockFormat(), cleaned(block.charFormat()));
        else
            cursor.setBlockCharFormat(cleaned(block.charFormat()));
        first = false;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat() || format.objectType() != QTextFormat::NoObject)
                continue;
            QString text = fragment.text();
            text.remove(QChar::ObjectReplacementCharacter);
            if (!text.isEmpty())
                cursor.insertText(text, cleaned(format));
        }
    }
    return QTextDocumentFragment(&plain);
}

QTextDocumentFragment PastedText::fromMimeData(const QMimeData *source, bool richText)
{
    if (!source)
        return {};
    if (richText) {
        // Text copied from the editor itself, or rich text from elsewhere.
        QString html;
        if (source->hasFormat(QStringLiteral("application/x-qrichtext")))
            html = QString::fromUtf8(source->data(QStringLiteral("application/x-qrichtext")));
        else if (source->hasHtml())
            html = source->html();
        if (!html.isEmpty()) {
            QTextDocument document;
            document.setHtml(html);
            return plainParagraphs(document);
        }
    }
    if (source->hasText())
        return QTextDocumentFragment::fromPlainText(source->text());
    return {};
}
