#include "support/FileType.h"
#include "support/UniqueHandle.h"

#include <windows.h>

namespace hbk {

namespace fs = std::filesystem;

namespace {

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

fs::file_type typeOfAttributes(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? fs::file_type::directory
                                                        : fs::file_type::regular;
}

// What a link (or a junction) names: opening it follows it to the end.
fs::file_type typeOfTarget(const fs::path& path) {
    const UniqueHandle target(CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!target) {
        return missingOrUnreadable(GetLastError());
    }
    if (!GetFileInformationByHandle(target.get(), &info)) {
        return fs::file_type::none;
    }
    return typeOfAttributes(info.dwFileAttributes);
}

} // namespace

fs::file_type fileType(const fs::path& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        return missingOrUnreadable(GetLastError());
    }
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return typeOfTarget(path);
    }
    return typeOfAttributes(data.dwFileAttributes);
}

} // namespace hbk
