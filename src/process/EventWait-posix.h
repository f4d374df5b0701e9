#pragma once

#include <poll.h>

#include <chrono>
#include <csignal>
#include <span>

namespace hbk {

// Waits until one of `fds` is ready, a signal that `mask` lets through is
// caught, or `timeout` has passed, with `mask` in force during the wait
// only: signals kept blocked outside it can never come between a check and
// the wait. ppoll where the system has it, else pselect. Returns what ppoll
// returns (-1 with EINTR for a signal).
int waitForEvents(std::span<pollfd> fds, std::chrono::nanoseconds timeout, const sigset_t& mask);

} // namespace hbk
