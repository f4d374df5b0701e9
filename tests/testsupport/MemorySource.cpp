/*
 * Each read copies the smallest of the caller's size, the piece size and the bytes left, advances
 * the position, and returns 0 at the end.
 */
#include "testsupport/MemorySource.h"

#include <algorithm>
#include <cstring>

namespace hbk::test {

std::size_t MemorySource::read(char* buffer, std::size_t size) {
    const std::size_t n = std::min({size, piece_, bytes_.size() - next_});
    std::memcpy(buffer, bytes_.data() + next_, n);
    next_ += n;
    return n;
}

} // namespace hbk::test
