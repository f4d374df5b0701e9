#pragma once

#include "SetupSteps.h"

#include <csignal>
#include <cstddef>
#include <iterator>
#include <mutex>

namespace hbk {

// The signals that end the tool when its caller is interrupted or killed.
inline constexpr int kInterruptions[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// For the life of a run:
// - each of kInterruptions that the caller does not ignore is caught, so
//   that the child goes with the caller (one that is ignored stays ignored,
//   as a background job expects);
// - SIGCONT is caught, so that a run stopped and continued wakes and
//   measures its time limit again: a wait's own timeout would resume with
//   the time it had left when the process stopped;
// - SIGCHLD is at its default: a caller that ignores it (a disposition
//   that survives exec and fork) would have its children reaped by the
//   system as they end, and the supervisor could be neither waited for nor
//   told from a process that took its id;
// - all of these are blocked, but while the run waits for events with
//   waitMask(), so that none comes between a check and the wait.
// The destructor, which runs once the child is killed and reaped, puts the
// caller's dispositions and mask back and raises the interruption caught
// again, so that the caller ends by it. Runs of one process take turns, as
// dispositions and the mask belong to the process.
class SignalGuard {
public:
    SignalGuard()
        : lock_(runs()) {}
    ~SignalGuard();
    SignalGuard(const SignalGuard&) = delete;
    SignalGuard& operator=(const SignalGuard&) = delete;

    bool install(SetupSteps& steps);

    // The mask to wait with: the caller's.
    const sigset_t& waitMask() const { return waitMask_; }
    // Whether the caller ignores SIGCONT, which its child then inherits.
    bool continueIgnored() const { return continueIgnored_; }
    // The first interruption caught, or 0.
    static int interruption();

private:
    struct Saved {
        int signal = 0;
        struct sigaction previous {};
    };

    static std::mutex& runs();
    bool replace(SetupSteps& steps, int signal, const struct sigaction& action);

    std::unique_lock<std::mutex> lock_;
    Saved saved_[std::size(kInterruptions) + 2];
    std::size_t savedCount_ = 0;
    sigset_t callerMask_{};
    sigset_t waitMask_{};
    bool masked_ = false;
    bool continueIgnored_ = false;
};

} // namespace hbk
