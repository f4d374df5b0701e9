#pragma once

#include "SetupSteps.h"
#include "support/UniqueHandle.h"

#include <windows.h>

#include <string>

namespace hbk {

// Keeps one overlapped read in flight on the child's output pipe and appends
// what it brings. A read signals the event when it completes, at once or
// later, so each completion goes back through the caller's wait and
// deadline check. The destructor cancels a read in flight and waits for
// it, so the kernel never writes into the buffer after it is gone.
class OutputCollector {
public:
    explicit OutputCollector(std::string& output)
        : output_(output) {}
    ~OutputCollector();
    OutputCollector(const OutputCollector&) = delete;
    OutputCollector& operator=(const OutputCollector&) = delete;

    // Takes the pipe and starts the first read, which waits for the child.
    bool open(UniqueHandle pipe, SetupSteps& steps);

    // Signalled when the read in flight has completed.
    HANDLE event() const { return event_.get(); }
    // Every write end is closed and all data was read, or reading failed.
    bool finished() const { return finished_; }

    void onEventSignalled();

private:
    void startRead();

    UniqueHandle pipe_;
    UniqueHandle event_;
    std::string& output_;
    OVERLAPPED overlapped_{};
    char buffer_[65536]{};
    bool inFlight_ = false;
    bool finished_ = false;
};

} // namespace hbk
