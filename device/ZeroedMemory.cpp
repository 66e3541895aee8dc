#include "ZeroedMemory.h"

#include <cstdint>
#include <cstring>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace device {

void zeroMemory(char* data, std::size_t size) {
#ifdef __linux__
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t last = (begin + size) / page * page;
    if (page > 0 && last > first) {
        // Large pages where the system gives them for the asking: a page fault and a page
        // table entry per 2 MB instead of per 4 KB when the reads first touch the image.
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
    if (page > 0 && last > first && ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED) == 0) {
        std::memset(data, 0, first - begin);
        std::memset(reinterpret_cast<char*>(last), 0, begin + size - last);
        return;
    }
#endif
    std::memset(data, 0, size);
}

}  // namespace device
