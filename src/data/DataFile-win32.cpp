#include "FileSource.h"
#include "data/DataFile.h"
#include "support/FileType.h"
#include "support/UniqueHandle.h"

#include <windows.h>

#include <algorithm>

namespace hbk {

namespace {

// A pipe whose writer has gone fails with ERROR_BROKEN_PIPE: its end.
std::size_t readSome(HANDLE file, char* buffer, std::size_t size) {
    DWORD got = 0;
    const auto want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    return ReadFile(file, buffer, want, &got, nullptr) ? got : 0;
}

} // namespace

std::unique_ptr<ByteSource> openDataFile(const std::filesystem::path& file, DataFileKind kind) {
    // Asked before opening, so that a folder is not opened; a device such
    // as NUL is refused by its type once open. What a walk found it has
    // seen to be a regular file.
    if (kind == DataFileKind::Named) {
        const std::filesystem::file_type type = fileType(file);
        if (type != std::filesystem::file_type::regular &&
            type != std::filesystem::file_type::fifo) {
            return nullptr;
        }
    }
    UniqueHandle opened(CreateFileW(file.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!opened) {
        return nullptr;
    }
    const DWORD handleType = GetFileType(opened.get());
    if (handleType != FILE_TYPE_DISK &&
        (kind == DataFileKind::Found || handleType != FILE_TYPE_PIPE)) {
        return nullptr;
    }
    return std::make_unique<FileSource<UniqueHandle, readSome>>(std::move(opened));
}

} // namespace hbk
