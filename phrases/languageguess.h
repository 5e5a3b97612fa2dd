#pragma once

#include <QString>
#include <QStringView>

namespace LanguageGuess {

// How much of a page's start the guess reads.
constexpr qsizetype SampleSize = 20000;

// The language of a page's folded text (TextFold::folded), as an ISO 639-1
// code, among those the phrase lists are written in; empty when the text
// does not say.
QString guess(QStringView folded);

// The primary subtag of a lang attribute, in the lists' terms ("de-AT" is
// "de", Norwegian Bokmål and Nynorsk are "no"); empty for none, or for the
// codes that name no language ("und", "mul", "zxx").
QString declared(QStringView lang);

}
