#include "FileSource.h"
#include "data/DataFile.h"
#include "support/UniqueFd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace hbk {

namespace {

std::size_t readSome(int fd, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            return 0; // a file that fails to read has ended
        }
    }
}

bool readable(mode_t mode, DataFileKind kind) {
    return S_ISREG(mode) || (kind == DataFileKind::Named && S_ISFIFO(mode));
}

} // namespace

std::unique_ptr<ByteSource> openDataFile(const std::filesystem::path& file, DataFileKind kind) {
    // Asked before opening, so that a device is never opened at all.
    struct stat before {};
    if (kind == DataFileKind::Named &&
        (stat(file.c_str(), &before) != 0 || !readable(before.st_mode, kind))) {
        return nullptr;
    }
    // A file the walk found is opened without waiting, in case it is no
    // longer a regular file; reading a regular file never waits anyway.
    const int flags =
        O_RDONLY | O_CLOEXEC | O_NOCTTY | (kind == DataFileKind::Found ? O_NONBLOCK : 0);
    int fd = -1;
    do {
        fd = open(file.c_str(), flags);
    } while (fd < 0 && errno == EINTR);
    UniqueFd opened(fd);
    struct stat after {};
    if (!opened || fstat(opened.get(), &after) != 0 || !readable(after.st_mode, kind)) {
        return nullptr;
    }
    return std::make_unique<FileSource<UniqueFd, readSome>>(std::move(opened));
}

} // namespace hbk
