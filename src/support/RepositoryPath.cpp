/*
 * Writes a path relative to a repository root when it lies under it, and otherwise as given, as
 * "/"-separated valid UTF-8. The root is kept as absolute elements, found from the current folder
 * by looking upward for a ".git" entry, and each path is split the same way so that the two
 * compare element by element, ignoring case on Windows.
 */
#include "support/RepositoryPath.h"

#include "PathElements.h"
#include "support/FileType.h"
#include "support/ValidUtf8.h"

#include <algorithm>
#include <string_view>
#include <system_error>

namespace hbk {

namespace fs = std::filesystem;

RepositoryPaths::RepositoryPaths(const fs::path& root)
    : root_(absoluteElements(root)) {}

RepositoryPaths RepositoryPaths::ofCurrentFolder() {
    std::error_code error;
    const fs::path current = fs::current_path(error);
    if (error) {
        return {};
    }
    const PathElements elements = absoluteElements(current);
    // Deepest first: from /a/b/c it tries /a/b/c/.git, then /a/b/.git, down to the root alone; an
    // entry of any type counts.
    for (std::size_t count = elements.size(); count > 0; --count) {
        const fs::file_type type = fileType(folderOf(elements, count) / ".git");
        if (type != fs::file_type::not_found && type != fs::file_type::none) {
            RepositoryPaths paths;
            paths.root_.assign(elements.begin(), elements.begin() + static_cast<long>(count));
            return paths;
        }
    }
    return {};
}

std::string RepositoryPaths::text(const fs::path& path) const {
    if (!root_.empty()) {
        const PathElements elements = absoluteElements(path);
        if (elements.size() >= root_.size() &&
            std::equal(root_.begin(), root_.end(), elements.begin(), sameElement)) {
            if (elements.size() == root_.size()) {
                return ".";
            }
            return validUtf8(slashedUtf8(elements, root_.size()));
        }
    }
    const std::string given = slashedUtf8(path);
    std::string_view rest = given;
    // Leading "./" and the slashes after it are dropped: ".//./x" becomes "x".
    while (rest.starts_with("./")) {
        const std::size_t next = rest.find_first_not_of('/', 1);
        rest.remove_prefix(next == std::string_view::npos ? rest.size() : next);
    }
    // "./" itself is the current folder.
    return validUtf8(rest.empty() && !given.empty() ? std::string_view(".") : rest);
}

} // namespace hbk
