#pragma once

#include "support/ByteSource.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace hbk {

// The start of a source, read once, front to back, and kept, so that each
// check can look at it from its first byte without seeking: a pipe reads
// like a file. It owns how reads grow: 4 KiB at first, then twice what was
// kept, so a typical file costs one read and a check that reads on until it
// decides costs few; no byte beyond `limit` is ever read.
class PrefixReader {
public:
    PrefixReader(ByteSource& source, std::size_t limit)
        : source_(source)
        , limit_(limit) {}

    // The first `size` bytes (at most `limit`), or all there are when the
    // source ends before: fewer means there are no more. Reading waits only
    // until that many have come. The view lasts until the next call.
    std::string_view first(std::size_t size);

    // Everything kept so far, after reading the first piece when nothing
    // has been read yet: where a check that reads on begins.
    std::string_view look() { return kept_.empty() ? grow() : std::string_view(kept_); }

    // Everything kept so far after reading on: 4 KiB at first, then as much
    // again as was kept, up to the limit; less when the source ends. For a
    // check that looks at more each time until it decides.
    std::string_view grow();

    // Whether grow() can bring nothing more: the source has ended, or the
    // limit is reached.
    bool complete() const { return ended_ || kept_.size() >= limit_; }

    // From now on no byte beyond `limit` is read: a check that knows how far
    // it may go says so, so that reading ahead stops there too.
    void limitTo(std::size_t limit) { limit_ = std::min(limit_, limit); }

private:
    static constexpr std::size_t kFirstRead = 4096;

    ByteSource& source_;
    std::size_t limit_;
    std::string kept_;
    bool ended_ = false;
};

} // namespace hbk
