#include "ChildHandles-win32.h"

#include "WindowsError-win32.h"

#include <atomic>
#include <string>

namespace hbk {

bool createOutputPipe(UniqueHandle& readEnd, UniqueHandle& writeEnd) {
    // Process ids are reused at once, and a pipe of an earlier process may
    // live on in a process that inherited it, so the name also holds the
    // time. The first-instance flag makes a clash fail instead of sharing.
    static std::atomic<unsigned long> serial{0};
    constexpr DWORD kBufferSize = 65536;
    for (int attempt = 0; attempt < 8; ++attempt) {
        LARGE_INTEGER now{};
        QueryPerformanceCounter(&now);
        const std::wstring name = L"\\\\.\\pipe\\halbrook-cli-" +
                                  std::to_wstring(GetCurrentProcessId()) + L"-" +
                                  std::to_wstring(now.QuadPart) + L"-" + std::to_wstring(serial++);
        readEnd.reset(CreateNamedPipeW(
            name.c_str(),
            PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
            PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0,
            kBufferSize, 0, nullptr));
        if (!readEnd) {
            continue;
        }
        SECURITY_ATTRIBUTES inheritable{};
        inheritable.nLength = sizeof(inheritable);
        inheritable.bInheritHandle = TRUE;
        writeEnd.reset(CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inheritable, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
        if (writeEnd) {
            return true;
        }
        readEnd.reset();
    }
    return false;
}

bool openEmptyInput(UniqueHandle& input) {
    SECURITY_ATTRIBUTES inheritable{};
    inheritable.nLength = sizeof(inheritable);
    inheritable.bInheritHandle = TRUE;
    input.reset(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                            OPEN_EXISTING, 0, nullptr));
    return static_cast<bool>(input);
}

bool InheritedHandles::build(SetupSteps& steps) {
    return steps.check("InitializeProcThreadAttributeList", [&] {
        // The first call only says how much room the list takes.
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        buffer_.resize(size);
        initialized_ = InitializeProcThreadAttributeList(list(), 1, 0, &size);
        return windowsError(initialized_);
    }) && steps.check("UpdateProcThreadAttribute", [&] {
        return windowsError(UpdateProcThreadAttribute(list(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                                      handles_, sizeof(handles_), nullptr,
                                                      nullptr));
    });
}

} // namespace hbk
