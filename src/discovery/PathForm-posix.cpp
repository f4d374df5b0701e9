// Path forms on POSIX, where the standard library's own are exact.
#include "discovery/PathForm.h"

#include <system_error>

namespace hbk {

namespace fs = std::filesystem;

fs::path normalizePath(const fs::path& path) {
    std::error_code error;
    // weakly_canonical resolves links in the existing leading part and folds the rest lexically.
    // On an error the lexically normal form of the path as given is returned, so the result may
    // stay relative.
    fs::path canonical = fs::weakly_canonical(path, error);
    if (error) {
        return path.lexically_normal();
    }
    return canonical;
}

bool isSameFile(const fs::path& first, const fs::path& second) {
    std::error_code error;
    // Any error, such as a path that does not exist, counts as not the same file.
    return fs::equivalent(first, second, error) && !error;
}

bool isAbsolutePath(const fs::path& path) {
    return path.is_absolute();
}

fs::path argumentPath(const fs::path::string_type& argument) {
    return {argument};
}

std::optional<fs::path> withExtensionInstead(const fs::path& path, std::string_view from,
                                             std::string_view to) {
    // The comparison is by exact path text, so on POSIX ".EXE" does not match ".exe".
    if (path.extension() != fs::path(from)) {
        return std::nullopt;
    }
    fs::path replaced = path;
    replaced.replace_extension(fs::path(to));
    return replaced;
}

} // namespace hbk
