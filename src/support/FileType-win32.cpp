/*
 * On Windows, the type of what a path names, links followed: its attributes, or, for a reparse
 * point, the attributes of what opening it reaches. Errors that say nothing is there give
 * not_found; any other error gives none.
 */
#include "FileInformation-win32.h"
#include "support/FileType.h"

#include <windows.h>

#include <optional>

namespace hbk {

namespace fs = std::filesystem;

namespace {

// An absent file, path, drive, network share or device reads as not_found; anything else, a denied
// access among them, reads as none.
fs::file_type missingOrUnreadable(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_NOT_READY:
        return fs::file_type::not_found;
    default:
        return fs::file_type::none;
    }
}

// Anything without the directory attribute counts as a regular file.
fs::file_type typeOfAttributes(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? fs::file_type::directory
                                                        : fs::file_type::regular;
}

// What a link (or a junction) names: opening it follows it to the end.
fs::file_type typeOfTarget(const fs::path& path) {
    DWORD error = 0;
    const std::optional<BY_HANDLE_FILE_INFORMATION> info = fileInformation(path, error);
    return info ? typeOfAttributes(info->dwFileAttributes) : missingOrUnreadable(error);
}

} // namespace

fs::file_type fileType(const fs::path& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // These attributes are those of a link itself, not of what it names.
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        return missingOrUnreadable(GetLastError());
    }
    // Only a reparse point costs a handle; a plain file or folder is answered from the attributes
    // alone.
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return typeOfTarget(path);
    }
    return typeOfAttributes(data.dwFileAttributes);
}

} // namespace hbk
