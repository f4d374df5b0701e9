#pragma once

#include <filesystem>

namespace hbk {

// The one path normalisation of discovery: absolute, with "." and ".."
// folded and uniform separators. On POSIX the weakly canonical form (links
// resolved), or the lexically normal form when that cannot be had. On
// Windows the full path name as Windows forms it, which keeps a "\\server",
// "\\?\" or "\\.\" start, and the path as given when that would not name
// the same file. Only for paths just found to name a regular file.
std::filesystem::path normalizePath(const std::filesystem::path& path);

// Whether the path names the same place whatever the current folder (and on
// Windows whatever the current drive).
bool isAbsolutePath(const std::filesystem::path& path);

} // namespace hbk
