#pragma once

// The handles a child gets: its output channel, its empty input, and the
// list that makes it inherit those two and nothing else.
#include "SetupSteps.h"
#include "support/UniqueHandle.h"

#include <windows.h>

#include <vector>

namespace hbk {

// An anonymous pipe cannot be read with a time limit, so the output channel
// is a named pipe whose read end is overlapped; the write end, handed to the
// child, is an ordinary synchronous handle.
bool createOutputPipe(UniqueHandle& readEnd, UniqueHandle& writeEnd);

// The child reads an empty input, never the caller's, which may be a list a
// loop is reading: the NUL device, opened inheritable for the child.
bool openEmptyInput(UniqueHandle& input);

// The attribute list that makes the child inherit the given handles and no
// other: bInheritHandles alone hands it every inheritable handle of the
// tool, the tool's own standard output among them, onto which a child
// could write report lines of its own.
class InheritedHandles {
public:
    InheritedHandles(HANDLE input, HANDLE output)
        : handles_{input, output} {}
    ~InheritedHandles() {
        if (initialized_) {
            DeleteProcThreadAttributeList(list());
        }
    }
    InheritedHandles(const InheritedHandles&) = delete;
    InheritedHandles& operator=(const InheritedHandles&) = delete;

    bool build(SetupSteps& steps);

    LPPROC_THREAD_ATTRIBUTE_LIST list() {
        return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(buffer_.data());
    }

private:
    HANDLE handles_[2];
    std::vector<unsigned char> buffer_;
    bool initialized_ = false;
};

} // namespace hbk
