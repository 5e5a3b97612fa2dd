#pragma once

#include <QList>
#include <QStringView>
#include <optional>

// Which words of a text are spell checked at all. A text is cut into
// words of letters (an apostrophe or a hyphen inside a word joins it, as
// the dictionaries spell "don't" and "well-known"); then these are left
// alone, as spell checkers commonly do: words with a digit in them
// ("2nd", "MP3"), words written all in capitals ("NIV", "KJV"), and
// whole addresses (anything with "@", "://" or starting with "www.").
namespace SpellWords {

struct Word
{
    int start = 0;
    int length = 0;
};

QList<Word> toCheck(QStringView text);

// The word to check that covers position (or ends there), if any.
std::optional<Word> at(QStringView text, int position);

}
