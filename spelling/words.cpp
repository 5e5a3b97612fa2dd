/*
 * Cuts a text into the words worth spell checking. forEachWord() splits at whitespace, drops
 * addresses whole, then finds the words inside each remaining chunk and hands on those that
 * leftAlone() does not exclude. Both toCheck() and at() run on it, so they agree on what a word
 * is.
 */
#include "spelling/words.h"

#include <optional>

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

// An apostrophe or hyphen between two word characters keeps the word whole.
bool isJoiner(QChar c)
{
    return c == u'\'' || c == u'\u2019' || c == u'-';
}

bool isAddress(QStringView chunk)
{
    return chunk.contains(u'@') || chunk.contains(u"://") || chunk.startsWith(u"www.", Qt::CaseInsensitive);
}

bool leftAlone(QStringView word)
{
    bool lower = false;
    int letters = 0;
    for (const QChar c : word) {
        if (c.isDigit())
            return true;
        if (c.isLetter()) {
            ++letters;
            lower = lower || !c.isUpper();
        }
    }
    // "NIV" has three letters and none that is not upper case, so it is skipped; a lone "I" is
    // still checked. Letters of scripts without case count as lower, so such words are checked.
    return letters > 1 && !lower;
}

// Each whitespace-delimited chunk, then the words inside one.
template<typename Visit>
void forEachWord(QStringView text, Visit visit)
{
    const int size = int(text.size());
    int i = 0;
    while (i < size) {
        while (i < size && text[i].isSpace())
            ++i;
        const int chunkStart = i;
        while (i < size && !text[i].isSpace())
            ++i;
        const QStringView chunk = text.sliced(chunkStart, i - chunkStart);
        if (chunk.isEmpty() || isAddress(chunk))
            continue;
        int j = 0;
        const int n = int(chunk.size());
        while (j < n) {
            while (j < n && !isWordChar(chunk[j]))
                ++j;
            const int start = j;
            // A joiner counts only after a word has begun and before another word character:
            // 'don't' in single quotes gives start 1 and length 5, without the outer quotes.
            while (j < n && (isWordChar(chunk[j]) || (isJoiner(chunk[j]) && j + 1 < n && isWordChar(chunk[j + 1])
                                                       && j > start)))
                ++j;
            if (j > start) {
                const QStringView word = chunk.sliced(start, j - start);
                if (!leftAlone(word))
                    visit(SpellWords::Word{chunkStart + start, j - start});
            }
        }
    }
}

}

namespace SpellWords {

QList<Word> toCheck(QStringView text)
{
    QList<Word> words;
    forEachWord(text, [&](Word w) { words.append(w); });
    return words;
}

std::optional<Word> at(QStringView text, int position)
{
    std::optional<Word> found;
    forEachWord(text, [&](Word w) {
        // The end counts too, so in "the cat" position 3 gives "the" and 4 gives "cat". At least
        // one character separates two words, so no position fits both.
        if (!found && w.start <= position && position <= w.start + w.length)
            found = w;
    });
    return found;
}

}
