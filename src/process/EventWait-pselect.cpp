// For systems without ppoll (macOS): the same wait with pselect, which
// takes descriptors only below FD_SETSIZE.
#include "EventWait-posix.h"

#include <sys/select.h>

#include <cerrno>
#include <ctime>

namespace hbk {

int waitForEvents(std::span<pollfd> fds, std::chrono::nanoseconds timeout, const sigset_t& mask) {
    fd_set readable;
    FD_ZERO(&readable);
    int highest = -1;
    for (const pollfd& fd : fds) {
        if (fd.fd >= FD_SETSIZE) {
            errno = EBADF;
            return -1;
        }
        if (fd.fd >= 0) {
            FD_SET(fd.fd, &readable);
            highest = fd.fd > highest ? fd.fd : highest;
        }
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
    const timespec wait{static_cast<std::time_t>(seconds.count()),
                        static_cast<long>((timeout - seconds).count())};
    const int ready = pselect(highest + 1, &readable, nullptr, nullptr, &wait, &mask);
    for (pollfd& fd : fds) {
        // A closed pipe reads as readable, as poll's POLLHUP does.
        fd.revents = fd.fd >= 0 && ready > 0 && FD_ISSET(fd.fd, &readable) ? POLLIN : 0;
    }
    return ready;
}

} // namespace hbk
