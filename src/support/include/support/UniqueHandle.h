#pragma once

// Windows only: an owned kernel handle.
#include "support/ScopedHandle.h"

#include <windows.h>

namespace hbk {

// Both null and INVALID_HANDLE_VALUE mean none: the API returns either,
// depending on the call.
struct HandleTraits {
    using Handle = HANDLE;
    static Handle invalid() { return nullptr; }
    static bool isValid(Handle handle) {
        return handle != nullptr && handle != INVALID_HANDLE_VALUE;
    }
    static void release(Handle handle) { CloseHandle(handle); }
};

using UniqueHandle = ScopedHandle<HandleTraits>;

} // namespace hbk
