#include "FileSource-posix.h"
#include "support/OpenFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace hbk {

namespace {

class FdSource final : public ByteSource {
public:
    explicit FdSource(UniqueFd file)
        : file_(std::move(file)) {}

    std::size_t read(char* buffer, std::size_t size) override {
        const ssize_t got = retryInterrupted([&] { return ::read(file_.get(), buffer, size); });
        return got > 0 ? static_cast<std::size_t>(got) : 0; // a failed read ends the file
    }

private:
    UniqueFd file_;
};

bool readable(mode_t mode, ReadableFiles readable) {
    return S_ISREG(mode) || (readable == ReadableFiles::RegularOrPipe && S_ISFIFO(mode));
}

} // namespace

std::unique_ptr<ByteSource> fileSource(UniqueFd file) {
    return std::make_unique<FdSource>(std::move(file));
}

OpenedFile openFile(const std::filesystem::path& path, ReadableFiles kinds) {
    // Asked before opening, so that a device is never opened at all.
    struct stat before {};
    if (stat(path.c_str(), &before) != 0) {
        return {FileOpening::NotOpened, nullptr};
    }
    if (!readable(before.st_mode, kinds)) {
        return {FileOpening::NotAFile, nullptr};
    }
    // A pipe's opening waits for a writer, as every reader's does; a
    // regular file is opened without waiting, in case it has been replaced
    // by something else since.
    const int flags =
        O_RDONLY | O_CLOEXEC | O_NOCTTY | (kinds == ReadableFiles::Regular ? O_NONBLOCK : 0);
    UniqueFd opened(retryInterrupted([&] { return open(path.c_str(), flags); }));
    if (!opened) {
        throwIfOutOfMemory(errno);
    }
    struct stat after {};
    if (!opened || fstat(opened.get(), &after) != 0) {
        return {FileOpening::NotOpened, nullptr};
    }
    if (!readable(after.st_mode, kinds)) {
        return {FileOpening::NotAFile, nullptr};
    }
    return {FileOpening::Opened, fileSource(std::move(opened))};
}

} // namespace hbk
