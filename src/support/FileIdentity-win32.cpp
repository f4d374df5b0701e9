#include "support/FileIdentity.h"
#include "support/UniqueHandle.h"

#include <windows.h>

namespace hbk {

std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path) {
    // Backup semantics, so that a folder opens too; no access asked but
    // its attributes.
    const UniqueHandle file(CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file || !GetFileInformationByHandle(file.get(), &info)) {
        return std::nullopt;
    }
    return FileIdentity{info.dwVolumeSerialNumber,
                        (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

} // namespace hbk
