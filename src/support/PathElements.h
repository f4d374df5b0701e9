#pragma once

// A path split into its root and the names below it, per platform: what
// repository-relative paths are made of.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace hbk {

using PathElements = std::vector<std::filesystem::path::string_type>;

// The absolute form of the path as written, made lexically: joined to the
// current folder, "." and ".." folded, links not resolved, so that it is
// the path a walk found. The first element is the root: "/" on POSIX; on
// Windows "C:" or "\\server\share", also when written as "\\?\C:\",
// "\\?\UNC\server\share" or with "\\.\". Empty when the path is empty or
// has no such form.
PathElements absoluteElements(const std::filesystem::path& path);

// Whether two elements name the same entry: exactly equal on POSIX, equal
// but for letter case on Windows, whose file systems ignore it.
bool sameElement(const std::filesystem::path::string_type& first,
                 const std::filesystem::path::string_type& second);

// The folder that the first `count` elements name.
std::filesystem::path folderOf(const PathElements& elements, std::size_t count);

// The path's text in UTF-8 with "/" between names (on Windows "\" is
// turned into "/"; on POSIX it belongs to a name). On Windows an unpaired
// surrogate becomes U+FFFD; POSIX bytes stay as they are.
std::string slashedUtf8(const std::filesystem::path& path);

// The elements from `first` on, in UTF-8 with "/" between them.
std::string slashedUtf8(const PathElements& elements, std::size_t first);

} // namespace hbk
