// libFuzzer target for the phrase lists: a compiled phrase file's records
// read (and, when they read, a page judged by them), a page's text judged by a few
// phrases, and a line of an e2guardian list read as make-phrases reads it.
// Built by -DORVEXA_FUZZ=ON with clang; tests/fuzz/run.sh builds and runs it
// for a fixed time.
//
// Input: one byte that picks what is fuzzed (by its value modulo 3), then
// the bytes.
#include "phrases/listsource.h"
#include "phrases/phrasefile.h"
#include "phrases/phraselists.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <cstdint>

namespace {

const QString page = QStringLiteral("An apple and a BANANA, a sin; software\u00a0\u00a0warehouse \U0001F600 naughty.");

std::shared_ptr<const PhraseLists> someLists()
{
    PhraseFile::Content content;
    content.lists = {{QStringLiteral("a/english"), QStringLiteral("en")}, {QStringLiteral("a/german"),
                                                                         QStringLiteral("de")},
                     {QStringLiteral("b/general"), QStringLiteral("*")}};
    content.entries = {{0, 30, {QStringLiteral("naughty")}},
                       {0, 20, {QStringLiteral(" sin ")}},
                       {0, 40, {QStringLiteral("apple"), QStringLiteral("banana")}},
                       {1, 30, {QStringLiteral("fick")}},
                       {2, -10, {QStringLiteral("ware ")}},
                       {2, 5, {QStringLiteral("a a")}},
                       {2, 5, {QStringLiteral("\U0001F600")}}};
    QString why;
    return PhraseLists::fromData(PhraseFile::write(content), &why);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    switch (data[0] % 3) {
    case 0: {
        // The bytes as a file's body, under a header whose checksum matches
        // it, so that the records are read rather than refused at once.
        const QByteArray file = "orvexa-phrases 1\nsha256 "
            + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + '\n' + bytes;
        QString why;
        if (const auto lists = PhraseLists::fromData(file, &why)) {
            lists->judge(page, u"");
            lists->judge(page, u"de");
        }
        break;
    }
    case 1: {
        static const auto lists = someLists();
        // Any UTF-16, unpaired surrogates included.
        const QString text(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
        lists->judge(text, u"");
        lists->judge(text, u"en");
        break;
    }
    default: {
        QString text;
        if (ListSource::decodeLine(bytes, {QStringLiteral("UTF-8"), QStringLiteral("CP932"), QStringLiteral("EUC-JP")},
                                   &text)) {
            ListSource::Phrase phrase;
            QString include;
            QString why;
            ListSource::parseLine(text, &phrase, &include, &why);
        }
        break;
    }
    }
    return 0;
}
