#include "FileSource-win32.h"
#include "support/FileType.h"
#include "support/OpenFile.h"

#include <algorithm>

namespace hbk {

namespace {

class HandleSource final : public ByteSource {
public:
    explicit HandleSource(UniqueHandle file)
        : file_(std::move(file)) {}

    // A pipe whose writer has gone fails with ERROR_BROKEN_PIPE: its end.
    std::size_t read(char* buffer, std::size_t size) override {
        DWORD got = 0;
        const auto want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        return ReadFile(file_.get(), buffer, want, &got, nullptr) ? got : 0;
    }

private:
    UniqueHandle file_;
};

} // namespace

std::unique_ptr<ByteSource> fileSource(UniqueHandle file) {
    return std::make_unique<HandleSource>(std::move(file));
}

OpenedFile openFile(const std::filesystem::path& path, ReadableFiles kinds) {
    // Asked before opening, so that a folder is not opened; a device such
    // as NUL is refused by its type once open.
    const std::filesystem::file_type type = fileType(path);
    if (type == std::filesystem::file_type::not_found || type == std::filesystem::file_type::none) {
        return {FileOpening::NotOpened, nullptr};
    }
    if (type != std::filesystem::file_type::regular && type != std::filesystem::file_type::fifo) {
        return {FileOpening::NotAFile, nullptr};
    }
    UniqueHandle opened(CreateFileW(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!opened) {
        return {FileOpening::NotOpened, nullptr};
    }
    const DWORD handleType = GetFileType(opened.get());
    if (handleType != FILE_TYPE_DISK &&
        (kinds == ReadableFiles::Regular || handleType != FILE_TYPE_PIPE)) {
        return {FileOpening::NotAFile, nullptr};
    }
    return {FileOpening::Opened, fileSource(std::move(opened))};
}

} // namespace hbk
