#pragma once

// Text as phrases are matched in it: case folded (Unicode's simple folding,
// which keeps lengths), every run of white space or control characters one
// space. Lists and pages go through the same folding, so that they meet.

#include <QString>
#include <QStringView>

namespace TextFold {

QString folded(QStringView text);

// A letter, digit or combining mark: what a word is made of, so that a
// part written with a space at its end does not end inside one.
bool isWordChar(char32_t c);

// The code point that ends just before index (0 at the text's start) and
// the one that begins at it (0 at its end).
char32_t before(QStringView text, qsizetype index);
char32_t at(QStringView text, qsizetype index);

}
