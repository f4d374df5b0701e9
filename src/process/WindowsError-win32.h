#pragma once

#include <windows.h>

#include <cstdint>

namespace hbk {

// The error code of a Windows call for SetupSteps: 0 when it succeeded.
inline std::uint32_t windowsError(bool succeeded) {
    if (succeeded) {
        return 0;
    }
    // A failed call that left no error code must still read as failed.
    const DWORD error = GetLastError();
    return error != 0 ? error : ERROR_GEN_FAILURE;
}

} // namespace hbk
