#pragma once

// POSIX only: an owned file descriptor.
#include "support/ScopedHandle.h"

#include <unistd.h>

namespace hbk {

struct FdTraits {
    using Handle = int;
    static constexpr Handle invalid() { return -1; }
    static constexpr bool isValid(Handle fd) { return fd >= 0; }
    static void release(Handle fd) { ::close(fd); }
};

using UniqueFd = ScopedHandle<FdTraits>;

} // namespace hbk
