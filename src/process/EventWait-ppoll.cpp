/*
 * Waits with ppoll, which swaps in the mask only for the wait itself.
 */
#include "EventWait-posix.h"

#include <ctime>

namespace hbk {

int waitForEvents(std::span<pollfd> fds, std::chrono::nanoseconds timeout, const sigset_t& mask) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
    // Splits the timeout: 1.5 s becomes 1 s and 500000000 ns.
    const timespec wait{static_cast<std::time_t>(seconds.count()),
                        static_cast<long>((timeout - seconds).count())};
    return ppoll(fds.data(), fds.size(), &wait, &mask);
}

} // namespace hbk
