#pragma once

#include "support/ByteSource.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace hbk {

// The start of a source, read once, front to back, and kept, so that each
// check can look at it from its first byte without seeking: a pipe reads
// like a file. Reads grow, from 4 KiB at first to twice what was kept, so a
// typical file costs one read; a check that needs more asks for it, and no
// byte beyond `limit` is ever read.
class PrefixReader {
public:
    PrefixReader(ByteSource& source, std::size_t limit)
        : source_(source)
        , limit_(limit) {}

    // The first `size` bytes (at most `limit`), or all there are when the
    // source ends before: fewer means there are no more. Reading waits only
    // until that many have come. The view lasts until the next call.
    std::string_view first(std::size_t size);

    // From now on no byte beyond `limit` is read: a check that knows how far
    // it may go says so, so that reading ahead stops there too.
    void limitTo(std::size_t limit) { limit_ = std::min(limit_, limit); }

    // How many bytes have been read so far.
    std::size_t readSoFar() const { return kept_.size(); }

private:
    static constexpr std::size_t kFirstRead = 4096;

    ByteSource& source_;
    std::size_t limit_;
    std::string kept_;
    bool ended_ = false;
};

} // namespace hbk
