#include "SignalGuard-posix.h"

namespace hbk {

namespace {

// The first interruption caught; written by the handler only.
volatile std::sig_atomic_t gInterruption = 0;

// Runs only inside the wait, where the signals are let through, so the
// wait returns and the loop looks at the flag.
extern "C" void onInterruption(int signal) {
    if (gInterruption == 0) {
        gInterruption = signal;
    }
}

} // namespace

std::mutex& SignalGuard::runs() {
    static std::mutex runs;
    return runs;
}

int SignalGuard::interruption() {
    return gInterruption;
}

bool SignalGuard::install(SetupSteps& steps) {
    gInterruption = 0;
    sigset_t blocked;
    sigemptyset(&blocked);
    for (const int signal : kInterruptions) {
        sigaddset(&blocked, signal);
    }
    if (!steps.check("sigprocmask",
                     [&] { return errnoOf(sigprocmask(SIG_BLOCK, &blocked, &callerMask_)); })) {
        return false;
    }
    masked_ = true;
    waitMask_ = callerMask_;

    struct sigaction handler {};
    handler.sa_handler = onInterruption;
    sigemptyset(&handler.sa_mask);
    for (const int signal : kInterruptions) {
        struct sigaction current {};
        if (!steps.check("sigaction",
                         [&] { return errnoOf(sigaction(signal, nullptr, &current)); }) ||
            (current.sa_handler != SIG_IGN && !replace(steps, signal, handler))) {
            return false;
        }
    }
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    return replace(steps, SIGCHLD, defaultAction);
}

bool SignalGuard::replace(SetupSteps& steps, int signal, const struct sigaction& action) {
    Saved& saved = saved_[savedCount_];
    if (!steps.check("sigaction",
                     [&] { return errnoOf(sigaction(signal, &action, &saved.previous)); })) {
        return false;
    }
    saved.signal = signal;
    ++savedCount_;
    return true;
}

SignalGuard::~SignalGuard() {
    while (savedCount_ > 0) {
        const Saved& saved = saved_[--savedCount_];
        sigaction(saved.signal, &saved.previous, nullptr);
    }
    // A signal that came after the last wait is still pending: with the
    // caller's dispositions back, it now acts as it would have without the
    // run.
    if (masked_) {
        sigprocmask(SIG_SETMASK, &callerMask_, nullptr);
    }
    const int caught = gInterruption;
    gInterruption = 0;
    if (caught != 0) {
        // Ends the process as the signal would have without the run (or
        // runs the caller's handler).
        static_cast<void>(raise(caught));
    }
}

} // namespace hbk
