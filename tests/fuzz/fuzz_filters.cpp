// libFuzzer target for the filter engine and the lists of sites: a list's
// text parsed and matched against a few requests, an engine's index read
// (and, when it reads, its decisions made), a list of sites' text read into
// a host set, a host set's array read, the file of sites the user allows ads
// on, and a whole index file under a head that fits it. Built by
// -DORVEXA_FUZZ=ON with clang; tests/fuzz/run.sh builds and runs it.
//
// Input: one byte that picks what is fuzzed (by its value modulo 6: 0 a
// filter list, 1 an engine's index, 2 a list of sites, 3 a host set's
// array, 4 the allowed sites' file, 5 an index file's payload), then the
// bytes.
#include "fuzzcheck.h"
#include "filters/allowedsites.h"
#include "filters/binaryio.h"
#include "filters/blocklists.h"
#include "filters/filterengine.h"
#include "filters/hostlist.h"
#include "filters/hostset.h"

#include "memoryfile.h"

#include <QByteArray>
#include <QUrl>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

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

void containsSome(const HostSet &set)
{
    for (const char *host : {"example.com", "www.example.com", "a.b.casino.example", "85.17.187.83", "com", "."})
        set.contains(host);
}

void judgeSome(const BlockLists &lists)
{
    for (const char *url : {"https://www.Example.COM.:8080/", "http://user@casino.example/", "https://xn--bcher-kva.example/",
                            "https://www-example-com.translate.goog/", "http://85.17.187.83/"})
        lists.siteKind(QUrl(QString::fromLatin1(url)));
    matchSome(lists.ads());
    matchSome(lists.malware());
}

// A list of sites: every host a line names is in the set, and so is every
// host below it; written as the index holds it and read back, the same.
void hostList(std::string_view text)
{
    HostSet set;
    set.addList(QStringLiteral("fuzz"), text);
    qsizetype hosts = 0;
    QString why;
    HostList::readsWhole(text, &hosts, &why);
    std::vector<std::string> named;
    for (std::string_view rest = text; !rest.empty();) {
        const auto nl = rest.find('\n');
        const std::string_view line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        if (!HostList::hostsOfLine(line, named, &why))
            continue;
        for (const std::string &host : named) {
            check(set.contains(host), "a host of the list is not in its set");
            check(set.contains("www." + host), "a host below one of the list is not in its set");
        }
    }
    std::string out;
    binaryio::Writer writer(out);
    set.write(writer);
    HostSet again;
    binaryio::Reader reader(binaryio::Bytes::copyOf(out));
    check(again.read(reader) && reader.atEnd() && again.size() == set.size(), "a host set does not read back");
    containsSome(again);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char *>(data + 1), size - 1);
    switch (data[0] % 6) {
    case 0: {
        FilterEngine engine;
        engine.addList(QStringLiteral("fuzz"), bytes);
        matchSome(engine);
        // Its own index reads back.
        std::string out;
        binaryio::Writer writer(out);
        engine.write(writer);
        FilterEngine again;
        binaryio::Reader reader(binaryio::Bytes::copyOf(out));
        check(again.read(reader), "an engine's index does not read back");
        matchSome(again);
        break;
    }
    case 1: {
        // The engine's reader behind the file's checksum, fed directly so
        // that the bytes reach it; then the whole file's reader. Copied, as
        // a file is read, into memory aligned for reading in place.
        FilterEngine engine;
        binaryio::Reader reader(binaryio::Bytes::copyOf(bytes));
        if (engine.read(reader))
            matchSome(engine);
        BlockLists lists;
        QString why;
        if (lists.readIndex(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())), &why))
            judgeSome(lists);
        break;
    }
    case 2:
        hostList(bytes);
        break;
    case 3: {
        HostSet set;
        binaryio::Reader reader(binaryio::Bytes::copyOf(bytes));
        if (set.read(reader)) {
            containsSome(set);
            // Hosts added to a set read in place join a copy.
            set.addList(QStringLiteral("more"), "0.0.0.0 added.example\n");
            check(set.contains("added.example"), "a host added to a set read is not in it");
            containsSome(set);
        }
        break;
    }
    case 4: {
        const AllowedSites sites(scratchFile(QStringLiteral("allowed-sites.txt"),
                                             QByteArray(bytes.data(), qsizetype(bytes.size()))));
        for (const QByteArray &line : QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())).split('\n')) {
            const QString host = AllowedSites::normalized(QString::fromLatin1(line));
            check(host.isEmpty() || bytes.size() > std::size_t(AllowedSites::MaxFileBytes) || sites.allows(host),
                  "a host of the file is not allowed");
        }
        break;
    }
    default: {
        // The payload under the head an index of no lists has, with its
        // size and checksum, so that the readers behind them are reached.
        static const QByteArray start = BlockLists().writeIndex().left(16);
        QByteArray file = start;
        const std::uint64_t payloadSize = bytes.size(), sum = binaryio::checksum(bytes);
        file.append(reinterpret_cast<const char *>(&payloadSize), sizeof payloadSize);
        file.append(reinterpret_cast<const char *>(&sum), sizeof sum);
        file.append(bytes.data(), qsizetype(bytes.size()));
        BlockLists lists;
        QString why;
        if (lists.readIndex(file, &why)) {
            check(lists.fromIndex(), "an index read that was not");
            judgeSome(lists);
        } else {
            check(lists.adultSites().size() == 0 && lists.gamblingSites().size() == 0, "a damaged index left sites");
        }
        break;
    }
    }
    return 0;
}
