#pragma once

// POSIX: an open file as a ByteSource, for the openers of this folder.
#include "support/ByteSource.h"
#include "support/UniqueFd.h"

#include <cerrno>
#include <memory>
#include <new>

namespace hbk {

std::unique_ptr<ByteSource> fileSource(UniqueFd file);

// A call that failed for want of memory fails the whole run, which then
// says "Out of memory.", rather than telling of a file it could not read.
inline void throwIfOutOfMemory(int error) {
    if (error == ENOMEM) {
        throw std::bad_alloc();
    }
}

// Retries a call that an interruption broke off.
template <typename Call>
auto retryInterrupted(const Call& call) {
    for (;;) {
        const auto result = call();
        if (result >= 0 || errno != EINTR) {
            return result;
        }
    }
}

} // namespace hbk
