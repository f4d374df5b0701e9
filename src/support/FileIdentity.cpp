/*
 * Whether two paths name the same file or folder, by identity; a path that cannot be asked never
 * matches, not even itself.
 */
#include "support/FileIdentity.h"

namespace hbk {

bool isSameFile(const std::filesystem::path& first, const std::filesystem::path& second) {
    const std::optional<FileIdentity> a = fileIdentity(first);
    const std::optional<FileIdentity> b = fileIdentity(second);
    return a && b && *a == *b;
}

} // namespace hbk
