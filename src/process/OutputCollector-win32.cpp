/*
 * Keeps one overlapped read on the child's pipe: open starts it, onEventSignalled appends each
 * completion and starts the next, and a failed or broken read ends collection.
 */
#include "OutputCollector-win32.h"

#include "Collection.h"
#include "WindowsError-win32.h"

#include <utility>

namespace hbk {

OutputCollector::~OutputCollector() {
    if (inFlight_) {
        CancelIoEx(pipe_.get(), &overlapped_);
        DWORD ignored = 0;
        GetOverlappedResult(pipe_.get(), &overlapped_, &ignored, TRUE);
    }
}

bool OutputCollector::open(UniqueHandle pipe, SetupSteps& steps) {
    pipe_ = std::move(pipe);
    if (!steps.check("CreateEventW", [&] {
            event_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
            return windowsError(static_cast<bool>(event_));
        })) {
        return false;
    }
    overlapped_.hEvent = event_.get();
    startRead();
    return true;
}

void OutputCollector::onEventSignalled() {
    DWORD got = 0;
    // ERROR_IO_INCOMPLETE leaves the read in flight; any other failure, a broken pipe among them,
    // ends it.
    if (GetOverlappedResult(pipe_.get(), &overlapped_, &got, FALSE)) {
        inFlight_ = false;
        appendOutput(output_, buffer_, got);
        startRead();
    } else if (GetLastError() != ERROR_IO_INCOMPLETE) {
        inFlight_ = false;
        finished_ = true; // ERROR_BROKEN_PIPE: no writer is left
    }
}

void OutputCollector::startRead() {
    // Completed at once, the read still signals the event, so its bytes are appended in
    // onEventSignalled.
    if (ReadFile(pipe_.get(), buffer_, sizeof(buffer_), nullptr, &overlapped_) ||
        GetLastError() == ERROR_IO_PENDING) {
        inFlight_ = true;
    } else {
        finished_ = true;
    }
}

} // namespace hbk
