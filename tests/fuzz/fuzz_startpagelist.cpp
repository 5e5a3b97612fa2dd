// libFuzzer target for the start page list reader: the line splitting, the
// cut of a list read only in part, the Windows-1252 decoding, the draw of
// an index and the reading of a file. Built by -DORVEXA_FUZZ=ON with clang;
// tests/fuzz/run.sh builds and runs it for a fixed time.
//
// Input: one byte of flags, then the bytes of the list.
//   bit 0: the file went on past the bytes (a list read only in part)
//   bit 1: load the bytes through StartPageList::load() from a file in memory
#include "fuzzcheck.h"
#include "app/startpagelist.h"

#include <QHash>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

namespace {


// Text back to the Windows-1252 bytes it was decoded from.
QByteArray toWindows1252(const QString &text)
{
    static const QHash<char16_t, char> bytes = [] {
        QHash<char16_t, char> map;
        for (int b = 0; b < 256; ++b) {
            const char c = char(b);
            map.insert(fromWindows1252(QByteArrayView(&c, 1)).at(0).unicode(), c);
        }
        return map;
    }();
    QByteArray out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const auto it = bytes.constFind(ch.unicode());
        check(it != bytes.cend(), "a character that no byte decodes to");
        out.append(*it);
    }
    return out;
}

StartPageList loadFromMemoryFile(const QByteArray &bytes)
{
    const int fd = memfd_create("urls.txt", 0);
    if (fd < 0)
        return {};
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n <= 0)
            break;
        written += n;
    }
    const StartPageList list = StartPageList::load(QStringLiteral("/proc/self/fd/%1").arg(fd));
    close(fd);
    return list;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t flags = data[0];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const bool goesOn = flags & 1;

    const StartPageList list = (flags & 2) && !goesOn ? loadFromMemoryFile(bytes) : StartPageList::fromStart(bytes, goesOn);
    if (flags & 2 && !goesOn)
        check(list.entries() == StartPageList(bytes).entries(), "loading a file differs from reading its bytes");

    // Every entry is a line of the input: no carriage return in it, encoded
    // back the bytes it came from, in the input's order, all of them
    // together no longer than the input, and joined with CR LF the same list
    // again.
    qsizetype total = 0;
    qsizetype at = 0;
    QByteArray joined;
    const QStringList entries = list.entries();
    check(entries.size() == list.size(), "entries() and size() disagree");
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString entry = list.entry(i);
        check(entry == entries[i], "entry() and entries() disagree");
        check(!entry.contains(QLatin1Char('\r')), "a carriage return inside an entry");
        total += entry.size();
        const QByteArray encoded = toWindows1252(entry);
        at = bytes.indexOf(encoded, at);
        check(at >= 0, "an entry that is not in the input, in order");
        at += encoded.size();
        joined += encoded + "\r\n";
    }
    check(total + (list.size() > 0 ? list.size() - 1 : 0) <= bytes.size(), "entries longer than the input");
    check(StartPageList(joined).entries() == entries, "the entries joined again give another list");
    if (goesOn)
        check(bytes.isEmpty() || list.isEmpty() || bytes.lastIndexOf('\r') >= 0, "a cut line was kept");
    check(list.entry(-1).isEmpty() && list.entry(list.size()).isEmpty(), "an entry outside the list");

    // The draw: any r in [0, 1) picks an index inside the list.
    uint32_t bits = 0;
    std::memcpy(&bits, data, std::min<size_t>(size, sizeof bits));
    const float r = float(bits >> 8) / 16777216.0f;
    const qsizetype index = StartPageList::pickIndex(list.size(), r);
    check(list.isEmpty() ? index == -1 : (index >= 0 && index < list.size()), "a drawn index outside the list");
    return 0;
}
