#include "StartChecks-win32.h"

#include <string>

namespace hbk {

bool fitsAsWorkingFolder(const std::filesystem::path& folder) {
    const std::wstring& text = folder.native();
    if (text.empty()) {
        return true; // the caller's own, which Windows has taken already
    }
    // The full path name, as Windows keeps it, with its null.
    const DWORD size = GetFullPathNameW(text.c_str(), 0, nullptr, nullptr);
    std::size_t length = size != 0 ? size - 1 : text.size();
    if (!text.ends_with(L'\\') && !text.ends_with(L'/')) {
        ++length;
    }
    return length < MAX_PATH;
}

UniqueHandle openProgram(const std::filesystem::path& executable) {
    return UniqueHandle(CreateFileW(executable.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

std::optional<bool> beginsAsWindowsProgram(HANDLE program) {
    char start[2] = {};
    DWORD got = 0;
    if (!ReadFile(program, start, sizeof(start), &got, nullptr)) {
        return std::nullopt;
    }
    return got == sizeof(start) && start[0] == 'M' && start[1] == 'Z';
}

} // namespace hbk
