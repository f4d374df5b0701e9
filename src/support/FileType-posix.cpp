/*
 * The type of what a path names, links followed: not_found when it is missing, none on any other
 * error.
 */
#include "support/FileType.h"

#include <system_error>

namespace hbk {

std::filesystem::file_type fileType(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::status(path, ignored).type();
}

} // namespace hbk
