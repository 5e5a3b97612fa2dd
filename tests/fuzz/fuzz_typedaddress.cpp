// libFuzzer target for what is typed into the address box: the address
// opened or whether it is searched, the search's address for each engine,
// and the search engine's name as its file keeps it. Built by
// -DORVEXA_FUZZ=ON with clang; tests/fuzz/run.sh builds and runs it.
//
// Input: one byte that says how the rest is text (even: UTF-8, odd:
// UTF-16, unpaired surrogates included), then the bytes.
#include "fuzzcheck.h"
#include "places/typedaddress.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const char *bytes = reinterpret_cast<const char *>(data + 1);
    const QString text = data[0] & 1 ? QString(reinterpret_cast<const QChar *>(bytes), qsizetype((size - 1) / 2))
                                     : QString::fromUtf8(bytes, qsizetype(size - 1));
    // What is opened is an address, never a script; what is not is searched.
    const QUrl opened = TypedAddress::addressFor(text);
    check(opened.isEmpty() || opened.isValid(), "an address opened that is not valid");
    check(opened.scheme().compare(QLatin1String("javascript"), Qt::CaseInsensitive) != 0, "a script opened");
    check(TypedAddress::isSearch(text) == (opened.isEmpty() && !text.trimmed().isEmpty()),
          "searched and opened disagree");
    for (auto engine : {TypedAddress::Engine::DuckDuckGo, TypedAddress::Engine::Google, TypedAddress::Engine::Bing}) {
        // Whatever the words, the engine's own address with them as its query.
        const QUrl url = TypedAddress::searchUrl(engine, text);
        check(url.isValid() && url.scheme() == QLatin1String("https"), "a search that is no https address");
        check(TypedAddress::fromName(TypedAddress::name(engine)) == engine, "an engine's name names another");
    }
    TypedAddress::fromName(text);
    return 0;
}
