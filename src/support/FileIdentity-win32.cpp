/*
 * On Windows, the identity of what a path names, links followed, built from what fileInformation
 * reports of it.
 */
#include "FileInformation-win32.h"
#include "support/FileIdentity.h"

#include <optional>

namespace hbk {

std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path) {
    // Why the path could not be asked does not matter here: any failure gives nothing.
    DWORD ignored = 0;
    const std::optional<BY_HANDLE_FILE_INFORMATION> info = fileInformation(path, ignored);
    if (!info) {
        return std::nullopt;
    }
    return identityOf(*info);
}

} // namespace hbk
