/*
 * Brings text to the form in which phrases are compared, and reads the code points on either side
 * of an index. folded() makes one pass that writes no more units than it reads, with separate
 * paths for ASCII, surrogate pairs and the rest. The other functions keep no state.
 */
#include "phrases/textfold.h"

namespace TextFold {

QString folded(QStringView text)
{
    // Uninitialized is enough because the loop never writes past what it has read; the unused tail
    // is cut off at the end.
    QString out(text.size(), Qt::Uninitialized);
    char16_t *to = reinterpret_cast<char16_t *>(out.data());
    char16_t *const start = to;
    bool space = true; // no space at the start
    const char16_t *from = text.utf16();
    const char16_t *const end = from + text.size();
    while (from < end) {
        char16_t c = *from++;
        if (c < 0x80) {
            if (c <= u' ' || c == 0x7f) {
                if (!space)
                    *to++ = u' ';
                space = true;
                continue;
            }
            if (c >= u'A' && c <= u'Z')
                c += 32;
            *to++ = c;
            space = false;
            continue;
        }
        // A surrogate without its partner falls through and is folded as a single unit, so broken
        // text still comes out unit by unit.
        if (QChar::isHighSurrogate(c) && from < end && QChar::isLowSurrogate(*from)) {
            const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(c, *from++));
            *to++ = QChar::highSurrogate(folded);
            *to++ = QChar::lowSurrogate(folded);
            space = false;
            continue;
        }
        if (QChar::isSpace(c) || (c >= 0x80 && c < 0xa0)) {
            if (!space)
                *to++ = u' ';
            space = true;
            continue;
        }
        *to++ = QChar::toCaseFolded(c);
        space = false;
    }
    // White space at the start leaves nothing, at the end one space: " A\t\nB " gives "a b ".
    out.truncate(to - start);
    return out;
}

bool isWordChar(char32_t c)
{
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z');
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

char32_t before(QStringView text, qsizetype index)
{
    if (index <= 0)
        return 0;
    const char16_t c = text[index - 1].unicode();
    if (QChar::isLowSurrogate(c) && index >= 2 && QChar::isHighSurrogate(text[index - 2].unicode()))
        return QChar::surrogateToUcs4(text[index - 2].unicode(), c);
    return c;
}

char32_t at(QStringView text, qsizetype index)
{
    if (index >= text.size())
        return 0;
    const char16_t c = text[index].unicode();
    if (QChar::isHighSurrogate(c) && index + 1 < text.size() && QChar::isLowSurrogate(text[index + 1].unicode()))
        return QChar::surrogateToUcs4(c, text[index + 1].unicode());
    return c;
}

}
