/*
 * The identity of what a path names, links followed, as stat gives it: its device and inode
 * numbers, or nothing when stat fails.
 */
#include "support/FileIdentity.h"

#include <sys/stat.h>

namespace hbk {

std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                        static_cast<std::uint64_t>(info.st_ino)};
}

} // namespace hbk
