#include "SignalGuard-posix.h"

#include <unistd.h>

namespace hbk {

namespace {

// The first interruption caught; written by the handler only.
volatile std::sig_atomic_t gInterruption = 0;

// Both run only inside the wait, where the signals are let through, so the
// wait returns and the loop looks at the flag and the clock.
extern "C" void onInterruption(int signal) {
    if (gInterruption == 0) {
        gInterruption = signal;
    }
}

extern "C" void onContinue(int /*signal*/) {}

bool isDefault(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_DFL;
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
    sigaddset(&blocked, SIGCONT);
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
    handler.sa_handler = onContinue;
    if (!replace(steps, SIGCONT, handler)) {
        return false;
    }
    const struct sigaction& caller = saved_[savedCount_ - 1].previous;
    continueIgnored_ = (caller.sa_flags & SA_SIGINFO) == 0 && caller.sa_handler == SIG_IGN;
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
    // Unblocked while the handlers are still in place, an interruption that
    // came after the last wait is caught like one that came during it.
    if (masked_) {
        sigprocmask(SIG_SETMASK, &callerMask_, nullptr);
    }
    const int caught = gInterruption;
    gInterruption = 0;
    bool endsByDefault = false;
    while (savedCount_ > 0) {
        const Saved& saved = saved_[--savedCount_];
        sigaction(saved.signal, &saved.previous, nullptr);
        endsByDefault = endsByDefault || (saved.signal == caught && isDefault(saved.previous));
    }
    if (caught == 0) {
        return;
    }
    // Ends the process as the signal would have without the run, or runs the
    // caller's handler.
    static_cast<void>(raise(caught));
    if (endsByDefault) {
        // The signal was dropped: the system drops a signal at its default
        // that is sent to PID 1 of a PID namespace (a container started
        // without an init) by a process of its own namespace, which raise
        // is. The run must not go on as if nothing had come.
        _exit(128 + caught);
    }
}

} // namespace hbk
