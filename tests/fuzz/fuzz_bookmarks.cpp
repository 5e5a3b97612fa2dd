// libFuzzer target for the bookmark file: any bytes read as a file another
// browser wrote, and the tree read written as a file and read again.
// Built by -DORVEXA_FUZZ=ON with clang; tests/fuzz/run.sh builds and runs
// it.
#include "places/bookmarkfile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray html(reinterpret_cast<const char *>(data), qsizetype(size));
    const BookmarkTree tree = BookmarkFile::read(html);
    tree.count();
    const BookmarkTree again = BookmarkFile::read(BookmarkFile::write(tree));
    again.count();
    return 0;
}
