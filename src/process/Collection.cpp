/*
 * Tracks a run's deadline on the steady clock, moved to one second ahead by startGrace, and caps
 * collected output.
 */
#include "Collection.h"

#include "process/ProcessRunner.h"

#include <algorithm>

namespace hbk {

// A negative timeout clamps to 0, so the deadline has already passed.
RunDeadline::RunDeadline(std::int64_t timeout)
    : at_(Clock::now() +
          std::chrono::milliseconds(std::clamp<std::int64_t>(timeout, 0, kLongestTimeout))) {}

void RunDeadline::startGrace() {
    inGrace_ = true;
    at_ = Clock::now() + std::chrono::seconds(1);
}

RunDeadline::Clock::duration RunDeadline::left() const {
    return std::max(at_ - Clock::now(), Clock::duration::zero());
}

std::int64_t RunDeadline::millisecondsLeft(std::int64_t cap) const {
    // Rounding up makes 0.3 ms left read as 1, not 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(at_ - Clock::now());
    return std::clamp<std::int64_t>(left.count(), 0, cap);
}

void appendOutput(std::string& output, const char* data, std::size_t size) {
    // With 10 bytes of room, 25 offered append only 10.
    const std::size_t room = kProcessOutputLimit - std::min(output.size(), kProcessOutputLimit);
    output.append(data, std::min(size, room));
}

} // namespace hbk
