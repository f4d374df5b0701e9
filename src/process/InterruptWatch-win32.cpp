#include "InterruptWatch-win32.h"

#include "WindowsError-win32.h"

#include <algorithm>
#include <vector>

namespace hbk {

namespace {

std::vector<InterruptWatch*>& watched() {
    static std::vector<InterruptWatch*> watches;
    return watches;
}

// The console calls this on a thread of its own. TerminateProcess, not
// ExitProcess: the C runtime's clean-up could wait for locks the main
// thread, stopped anywhere, holds.
BOOL WINAPI onConsoleInterrupt(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
        return FALSE;
    }
    InterruptWatch::lock().lock(); // never released: the process ends here
    InterruptWatch::killAll();
    TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
    return TRUE;
}

} // namespace

std::mutex& InterruptWatch::lock() {
    static std::mutex watches;
    return watches;
}

bool InterruptWatch::start(HANDLE job, SetupSteps& steps) {
    if (!steps.check("SetConsoleCtrlHandler", [] {
            return windowsError(SetConsoleCtrlHandler(onConsoleInterrupt, TRUE));
        })) {
        return false;
    }
    installed_ = true;
    const std::lock_guard held(lock());
    job_ = job;
    watched().push_back(this);
    return true;
}

void InterruptWatch::stop() {
    {
        const std::lock_guard held(lock());
        std::erase(watched(), this);
        job_ = nullptr;
        process_ = nullptr;
    }
    if (installed_) {
        SetConsoleCtrlHandler(onConsoleInterrupt, FALSE);
        installed_ = false;
    }
}

void InterruptWatch::killAll() {
    for (const InterruptWatch* watch : watched()) {
        if (watch->job_ != nullptr) {
            TerminateJobObject(watch->job_, STATUS_CONTROL_C_EXIT);
        }
        if (watch->process_ != nullptr) {
            TerminateProcess(watch->process_, STATUS_CONTROL_C_EXIT);
        }
    }
}

} // namespace hbk
