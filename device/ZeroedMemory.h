#pragma once

#include <cstddef>

namespace device {

// Sets a buffer to zero bytes. Where the system allows it, the whole pages inside it are
// handed back and come again as zero pages when next written: no pass over the buffer, and
// its memory is taken only as it fills, in large pages where the system has them. Elsewhere
// the buffer is cleared by hand.
void zeroMemory(char* data, std::size_t size);

}  // namespace device
