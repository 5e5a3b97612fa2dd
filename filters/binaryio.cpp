/*
 * Gets, fills and frees the memory behind Bytes. allocate() maps sizes of 2 MB and up, and takes
 * smaller ones, or those whose mapping fails, from the heap; copyOf() fills such a block. The
 * destructor tells the two kinds apart by m_mapped.
 */
#include "filters/binaryio.h"

#include <sys/mman.h>

#include <cstdlib>

namespace binaryio {

namespace {
constexpr std::size_t HugePage = 2 * 1024 * 1024;
}

std::shared_ptr<Bytes> Bytes::allocate(std::size_t size)
{
    std::shared_ptr<Bytes> bytes(new Bytes);
    bytes->m_size = size;
    if (size >= HugePage) {
        // Whole huge pages at a huge page's boundary: map one more and
        // give back what lies outside.
        const std::size_t rounded = (size + HugePage - 1) / HugePage * HugePage;
        void *base = mmap(nullptr, rounded + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base != MAP_FAILED) {
            const auto start = reinterpret_cast<std::uintptr_t>(base);
            // For 3 MB, rounded is 4 MB and 6 MB are mapped; a base 0.5 MB past a boundary loses
            // 1.5 MB in front and 0.5 MB behind.
            const std::uintptr_t aligned = (start + HugePage - 1) / HugePage * HugePage;
            if (aligned > start)
                munmap(base, aligned - start);
            if (const std::uintptr_t tail = start + rounded + HugePage - (aligned + rounded))
                munmap(reinterpret_cast<void *>(aligned + rounded), tail);
#ifdef MADV_HUGEPAGE
            // Only a hint: the mapping works without it, so its result is ignored.
            madvise(reinterpret_cast<void *>(aligned), rounded, MADV_HUGEPAGE);
#endif
            bytes->m_base = reinterpret_cast<void *>(aligned);
            bytes->m_mapped = rounded;
            bytes->m_data = static_cast<char *>(bytes->m_base);
            return bytes;
        }
    }
    // malloc's alignment suits every array the Writer writes.
    bytes->m_base = std::malloc(size ? size : 1);
    // Size 0 asks for one byte, as malloc(0) may return null, which here means no memory.
    if (!bytes->m_base)
        return nullptr;
    bytes->m_data = static_cast<char *>(bytes->m_base);
    return bytes;
}

std::shared_ptr<const Bytes> Bytes::copyOf(std::string_view data)
{
    std::shared_ptr<Bytes> bytes = allocate(data.size());
    if (bytes && !data.empty())
        std::memcpy(bytes->data(), data.data(), data.size());
    return bytes;
}

Bytes::~Bytes()
{
    if (m_mapped)
        munmap(m_base, m_mapped);
    else
        std::free(m_base);
}

} // namespace binaryio
