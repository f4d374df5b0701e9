#pragma once

#include <filesystem>

namespace hbk {

// The type of what a path names, links followed, as the standard status
// query gives it: not_found when nothing is there, none when it cannot be
// read. On Windows the system is asked itself: the C runtime of this build
// finds no path with a "?" in it, so no "\\?\" path would be found.
std::filesystem::file_type fileType(const std::filesystem::path& path);

inline bool isFolder(const std::filesystem::path& path) {
    return fileType(path) == std::filesystem::file_type::directory;
}

inline bool isRegularFile(const std::filesystem::path& path) {
    return fileType(path) == std::filesystem::file_type::regular;
}

} // namespace hbk
