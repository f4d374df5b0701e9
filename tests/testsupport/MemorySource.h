#pragma once

#include "support/ByteSource.h"

#include <cstddef>
#include <string>

namespace hbk::test {

// Bytes in memory, handed out in pieces of at most `piece` bytes, as a pipe
// would; with `delivered` counting every byte handed out.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::string bytes, std::size_t piece = std::string::npos)
        : bytes_(std::move(bytes))
        , piece_(piece) {}

    std::size_t read(char* buffer, std::size_t size) override;
    std::size_t delivered() const { return next_; }

private:
    std::string bytes_;
    std::size_t piece_;
    std::size_t next_ = 0;
};

} // namespace hbk::test
