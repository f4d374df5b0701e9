/*
 * Windows helpers for what a path names: the information asked of a handle opened on it, and the
 * identity built from that information.
 */
#include "FileInformation-win32.h"

#include "support/UniqueHandle.h"

namespace hbk {

FileIdentity identityOf(const BY_HANDLE_FILE_INFORMATION& info) {
    // The file index comes in two 32-bit halves joined into one number: high 1 and low 2 give
    // 0x100000002.
    return {info.dwVolumeSerialNumber,
            (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

std::optional<BY_HANDLE_FILE_INFORMATION> fileInformation(const std::filesystem::path& path,
                                                          DWORD& error) {
    const UniqueHandle file(CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file || !GetFileInformationByHandle(file.get(), &info)) {
        // Read straight after the failing call, so that the code is the one CreateFileW or
        // GetFileInformationByHandle left.
        error = GetLastError();
        return std::nullopt;
    }
    return info;
}

} // namespace hbk
