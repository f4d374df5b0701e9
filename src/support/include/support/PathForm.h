#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace hbk {

// The one path normalisation: absolute, with "." and ".."
// folded and uniform separators. On POSIX the weakly canonical form (links
// resolved), or the path as given when that cannot be had (a path longer
// than the system resolves, or a relative one from a folder that deep). On
// Windows the full path name as Windows forms it, which keeps a "\\server",
// "\\?\" or "\\.\" start, and the path as given when that would not name
// the same file. Only for paths just found to name a regular file.
std::filesystem::path normalizePath(const std::filesystem::path& path);

// Whether the path names the same place whatever the current folder (and on
// Windows whatever the current drive).
bool isAbsolutePath(const std::filesystem::path& path);

// A path from a command-line argument, in the platform's own form. On
// Windows an argument that begins with "\\?\" has each "/" turned into "\":
// such a path skips the conversion that takes "/" for "\", and Windows allows
// "/" in no file name, so only that form of it can name a file. Any other
// argument is kept exactly as given.
std::filesystem::path argumentPath(const std::filesystem::path::string_type& argument);

// When the file system reads the extension of the path's last name as
// `from` (".exe"), the path with `to` (".com") in its place; nothing
// otherwise. On Windows in any letter case and with the dots and blanks at
// the end of the name dropped, as Windows reads "SPINE.EXE" or "Spine.exe."
// as Spine.exe; on POSIX exactly, as "Spine.EXE" is another file there.
std::optional<std::filesystem::path>
withExtensionInstead(const std::filesystem::path& path, std::string_view from, std::string_view to);

} // namespace hbk
