// Path forms on POSIX, where the standard library's own are exact.
#include "support/PathForm.h"

#include <system_error>

namespace hbk {

namespace fs = std::filesystem;

fs::path normalizePath(const fs::path& path) {
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(path, error);
    // Past 4,096 bytes Linux resolves no path, so a path that long, or a
    // relative one from a folder that deep, has no canonical form. Its
    // lexically normal form could fold "link/.." into another file; the path
    // as given still names the file, and a relative one can still be
    // reached where an absolute one cannot.
    return error ? path : canonical;
}

bool isAbsolutePath(const fs::path& path) {
    return path.is_absolute();
}

fs::path argumentPath(const fs::path::string_type& argument) {
    return {argument};
}

std::optional<fs::path> withExtensionInstead(const fs::path& path, std::string_view from,
                                             std::string_view to) {
    if (path.extension() != fs::path(from)) {
        return std::nullopt;
    }
    fs::path replaced = path;
    replaced.replace_extension(fs::path(to));
    return replaced;
}

} // namespace hbk
