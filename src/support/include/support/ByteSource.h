#pragma once

#include <cstddef>

namespace hbk {

// Where a reader takes bytes from: a file, a pipe, or bytes in memory. A
// read may deliver fewer bytes than asked for, as a pipe does; none means
// the end, or a failure, which ends the source for its reader. Sources are
// read front to back and never sought.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

} // namespace hbk
