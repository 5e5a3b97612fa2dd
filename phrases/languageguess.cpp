#include "phrases/languageguess.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace LanguageGuess {

namespace {

// How it decides. A page whose letters are mostly of one script that only
// one list language writes in is that language: kana is Japanese, Han
// without kana Chinese, Cyrillic Russian. Otherwise it counts, in the first
// 20 000 characters, the words of each language's commonest short words
// (articles, pronouns, conjunctions, prepositions: the words every text of
// a language is full of, whatever it is about). The language with most
// wins if it has at least 4 and a quarter more than the next. Where the
// next is that close, and no third is, the two are a pair that shares most
// short words (Danish and Norwegian): the words of one and not the other
// decide between them. A tie, or a text too short to have 4, says nothing.

struct Language
{
    const char *code;
    std::u16string_view words; // space separated, folded
};

const std::array<Language, 12> languages = {{
    {"en", u" the and of to that is was for with his he it as be on at by this have from not are but they you were"
           u" she her which their there all had will would shall unto them him what when who been has "},
    {"de", u" der die das und ist nicht mit sich des auf für ein eine dem den zu von im sie es auch ich wir aber"
           u" oder wie wenn nur noch bei aus nach sind wird war "},
    {"nl", u" de het een en van ik te dat die niet zijn op aan met als voor hij er maar om ook wat bij nog uit"
           u" dan zo ze wordt naar deze "},
    {"fr", u" le la les et des du un une est que qui dans pour pas sur au avec ce il elle nous vous sont mais ou"
           u" par son sa ses aux cette "},
    {"es", u" el la los las y de que en un una es por con no para se lo del al como pero su sus más ya muy"
           u" este esta está "},
    {"it", u" il di che e la le un una per non sono del della con si gli da ma ho anche come più nel alla"
           u" questo è dei "},
    {"pt", u" o a os as e de que um uma do da dos das em para com não por se mais mas no na ao é você"
           u" foi ele ela "},
    {"sv", u" och att det som en är på för med av inte den till har jag om ett var men ska kan vi sig"
           u" hon han "},
    {"da", u" og at det som en er på for med af ikke den til har jeg om et var men skal kan vi sig hun han"
           u" mig dig blev gik efter hvad nu meget "},
    {"no", u" og at det som en er på for med av ikke den til har jeg om et var men skal kan vi seg hun han"
           u" meg deg ble gikk etter hva nå mye ikkje eg "},
    {"pl", u" i w z na do nie się to że jest jak co ale po od tak za przez dla jestem są "},
    {"ms", u" dan yang di ini itu untuk dengan dari ke tidak ada akan saya kami mereka adalah dalam pada juga"
           u" atau "},
}};

bool isKana(char16_t c)
{
    return (c >= 0x3040 && c <= 0x30ff) || (c >= 0x31f0 && c <= 0x31ff) || (c >= 0xff66 && c <= 0xff9d);
}

bool isHan(char16_t c)
{
    return (c >= 0x4e00 && c <= 0x9fff) || (c >= 0x3400 && c <= 0x4dbf);
}

bool isCyrillic(char16_t c)
{
    return c >= 0x0400 && c <= 0x04ff;
}

// Each short word with the languages it is common in, one bit each.
const std::unordered_map<std::u16string_view, std::uint16_t> &shortWords()
{
    static const std::unordered_map<std::u16string_view, std::uint16_t> table = [] {
        std::unordered_map<std::u16string_view, std::uint16_t> words;
        for (std::size_t l = 0; l < languages.size(); ++l) {
            std::u16string_view list = languages[l].words;
            while (!list.empty()) {
                const std::size_t space = list.find(u' ');
                const std::u16string_view word = list.substr(0, space);
                if (!word.empty())
                    words[word] |= std::uint16_t(1u << l);
                list.remove_prefix(space == std::u16string_view::npos ? list.size() : space + 1);
            }
        }
        return words;
    }();
    return table;
}

// found(languages) for each word of the text that is a common short word.
template <typename Found>
void forEachWord(QStringView sample, Found &&found)
{
    const auto &table = shortWords();
    const std::u16string_view text(sample.utf16(), sample.size());
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && !QChar::isLetter(text[i]))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && QChar::isLetter(text[i]))
            ++i;
        const std::size_t length = i - start;
        if (length == 0 || length > 6)
            continue;
        const auto word = table.find(text.substr(start, length));
        if (word != table.end())
            found(word->second);
    }
}

} // namespace

QString guess(QStringView folded)
{
    const QStringView sample = folded.left(SampleSize);
    qsizetype letters = 0, kana = 0, han = 0, cyrillic = 0;
    for (const QChar c : sample) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            letters += (u >= u'a' && u <= u'z');
            continue;
        }
        if (!c.isLetter())
            continue;
        ++letters;
        kana += isKana(u);
        han += isHan(u);
        cyrillic += isCyrillic(u);
    }
    if (letters == 0)
        return {};
    // Japanese writes kana between its Han characters; a tenth is plenty.
    if (kana * 10 >= letters)
        return QStringLiteral("ja");
    if (han * 2 >= letters)
        return QStringLiteral("zh");
    if (cyrillic * 2 >= letters)
        return QStringLiteral("ru");

    std::array<int, languages.size()> counts{};
    forEachWord(sample, [&counts](std::uint16_t mask) {
        for (std::size_t l = 0; l < languages.size(); ++l)
            counts[l] += (mask >> l) & 1;
    });
    std::size_t best = 0;
    for (std::size_t l = 1; l < languages.size(); ++l)
        if (counts[l] > counts[best])
            best = l;
    int second = 0;
    for (std::size_t l = 0; l < languages.size(); ++l)
        if (l != best)
            second = std::max(second, counts[l]);
    if (counts[best] < 4)
        return {};
    if (counts[best] * 4 >= second * 5)
        return QString::fromLatin1(languages[best].code);
    // Two languages that share most of their short words (Danish and
    // Norwegian) are told apart by the words they do not share.
    std::size_t runnerUp = best == 0 ? 1 : 0;
    for (std::size_t l = 0; l < languages.size(); ++l)
        if (l != best && counts[l] > counts[runnerUp])
            runnerUp = l;
    for (std::size_t l = 0; l < languages.size(); ++l)
        if (l != best && l != runnerUp && counts[l] * 4 >= counts[best] * 3)
            return {}; // a third as close: no pair to tell apart
    const std::uint16_t bestBit = std::uint16_t(1u << best);
    const std::uint16_t runnerBit = std::uint16_t(1u << runnerUp);
    int own = 0;
    int theirs = 0;
    forEachWord(sample, [&](std::uint16_t mask) {
        own += (mask & bestBit) && !(mask & runnerBit);
        theirs += (mask & runnerBit) && !(mask & bestBit);
    });
    if (own > theirs)
        return QString::fromLatin1(languages[best].code);
    if (theirs > own)
        return QString::fromLatin1(languages[runnerUp].code);
    return {};
}

QString declared(QStringView lang)
{
    qsizetype end = 0;
    while (end < lang.size() && lang[end] != u'-' && lang[end] != u'_')
        ++end;
    QString primary = lang.left(end).trimmed().toString().toLower();
    if (primary == u"nb" || primary == u"nn")
        primary = QStringLiteral("no");
    if (primary == u"und" || primary == u"mul" || primary == u"zxx")
        return {};
    return primary;
}

}
