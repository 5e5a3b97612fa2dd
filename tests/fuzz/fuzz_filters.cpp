// libFuzzer target for the filter engine: a list's text parsed and matched
// against a few requests, and an index file read (and, when it reads, its
// decisions made). Built by -DORVEXA_FUZZ=ON with clang; tests/fuzz/run.sh
// builds and runs it for a fixed time.
//
// Input: one byte that picks what is fuzzed (even: a list; odd: an index
// file), then the bytes.
#include "filters/binaryio.h"
#include "filters/blocklists.h"
#include "filters/filterengine.h"

#include <QByteArray>
#include <cstdint>

namespace {

void matchSome(const FilterEngine &engine)
{
    static const char *const requests[] = {"https://ads.example.com/banner/1.png?x=1", "http://example.org/",
                                           "https://cdn.example.net/script.js", "wss://sock.example.com/",
                                           "https://a.b.c.example.co.uk:8080/p/a/t/h?q=%20#f"};
    for (const char *request : requests)
        for (auto type : {RequestType::Script, RequestType::Image, RequestType::Document, RequestType::Popup})
            engine.match(std::string_view("https://news.example.org/"), std::string_view(request), type);
    engine.hidingCss("https://www.example.com/");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const bool index = data[0] & 1;
    const std::string_view bytes(reinterpret_cast<const char *>(data + 1), size - 1);
    if (!index) {
        FilterEngine engine;
        engine.addList(QStringLiteral("fuzz"), bytes);
        matchSome(engine);
        // Its own index reads back.
        std::string out;
        binaryio::Writer writer(out);
        engine.write(writer);
        FilterEngine again;
        binaryio::Reader reader(binaryio::Bytes::copyOf(out));
        if (!again.read(reader))
            __builtin_trap();
        matchSome(again);
        return 0;
    }
    // The engine's reader behind the file's checksum, fed directly so that
    // the bytes reach it; then the whole file's reader. Copied, as a file
    // is read, into memory aligned for reading in place.
    FilterEngine engine;
    binaryio::Reader reader(binaryio::Bytes::copyOf(bytes));
    if (engine.read(reader))
        matchSome(engine);
    BlockLists lists;
    QString why;
    if (lists.readIndex(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())), &why)) {
        matchSome(lists.ads());
        matchSome(lists.malware());
    }
    return 0;
}
