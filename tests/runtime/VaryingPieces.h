#pragma once

#include "support/ByteSource.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace hbk::test {

// Bytes handed out in pieces of 1 to 7 bytes in turn, as a slow pipe would.
class VaryingPieces final : public ByteSource {
public:
    explicit VaryingPieces(std::string bytes, std::size_t turn = 0)
        : bytes_(std::move(bytes))
        , turn_(turn) {}

    std::size_t read(char* buffer, std::size_t size) override {
        const std::size_t n = std::min({size, std::size_t{1} + turn_++ % 7, bytes_.size() - next_});
        std::copy_n(bytes_.data() + next_, n, buffer);
        next_ += n;
        return n;
    }

private:
    std::string bytes_;
    std::size_t next_ = 0;
    std::size_t turn_;
};

} // namespace hbk::test
