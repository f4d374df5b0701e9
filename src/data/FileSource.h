#pragma once

// An open file as a ByteSource, for any kind of handle: ReadSome reads what
// comes, up to the size asked, and 0 at the end or on a failure, which ends
// the file for inspection.
#include "support/ByteSource.h"

#include <cstddef>
#include <utility>

namespace hbk {

template <typename Owned, std::size_t (*ReadSome)(typename Owned::Handle, char*, std::size_t)>
class FileSource final : public ByteSource {
public:
    explicit FileSource(Owned file)
        : file_(std::move(file)) {}

    std::size_t read(char* buffer, std::size_t size) override {
        return ReadSome(file_.get(), buffer, size);
    }

private:
    Owned file_;
};

} // namespace hbk
