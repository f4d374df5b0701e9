#pragma once

// What the collection loops of both runners share.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace hbk {

// How the collection of a run's output ended, with the same meaning on every
// platform.
enum class CollectionEnd {
    // The child ended on its own; its output closed, or what it left behind
    // holding the output was killed at the limit.
    Finished,
    // The child was still running at the limit and was killed.
    TimedOut,
    // The caller was interrupted (POSIX) and the child was killed.
    Interrupted,
};

// The one time limit of a run: the request's limit covers the child and the
// collection of its output; once it has run out and the child has been
// killed, a grace period of one second lets the last output drain, and then
// the runner gives up.
class RunDeadline {
public:
    using Clock = std::chrono::steady_clock;

    explicit RunDeadline(std::int64_t timeout);

    bool passed() const { return Clock::now() >= at_; }
    bool inGrace() const { return inGrace_; }
    void startGrace();
    // Milliseconds left, rounded up, between 0 and `cap`.
    std::int64_t millisecondsLeft(std::int64_t cap) const;
    Clock::duration left() const;

private:
    Clock::time_point at_;
    bool inGrace_ = false;
};

// Appends what fits below kProcessOutputLimit; the rest is dropped.
void appendOutput(std::string& output, const char* data, std::size_t size);

} // namespace hbk
