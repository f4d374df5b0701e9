#pragma once

// Ctrl-C and Ctrl-Break while a child runs.
#include "SetupSteps.h"

#include <windows.h>

#include <mutex>

namespace hbk {

// Each run's watch names its job, and its child until that is in the job,
// to the console control handler, which ends them all and then the tool,
// at once and with the status Windows gives a process ended by Ctrl-C, as
// its own handler would (Wine's ends it with 0, which reads as success).
class InterruptWatch {
public:
    InterruptWatch() = default;
    ~InterruptWatch() { stop(); }
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // Held, it keeps the handler waiting: while the child is created, so that
    // no interruption falls between its creation and its being watched.
    static std::mutex& lock();

    // Installs the handler and watches the job from now on.
    bool start(HANDLE job, SetupSteps& steps);

    // The child, not yet in the job; only with lock() held.
    void watchProcess(HANDLE process) { process_ = process; }

    // Before the job or the child's handle is closed.
    void stop();

    // Only with lock() held, from the handler: the job kills the child and
    // all it started; the child is killed alone while it is not yet in it.
    static void killAll();

private:
    HANDLE job_ = nullptr;
    HANDLE process_ = nullptr;
    bool installed_ = false;
};

} // namespace hbk
