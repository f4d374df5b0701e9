#include "FolderListing.h"

#include <system_error>

namespace hbk {

namespace fs = std::filesystem;

namespace {

// The listing's type (d_type) answers these without a further question
// where the file system gives it.
fs::file_type typeOf(const fs::directory_entry& entry) {
    std::error_code error;
    if (entry.is_symlink(error)) {
        return fs::file_type::symlink;
    }
    if (entry.is_directory(error)) {
        return fs::file_type::directory;
    }
    if (entry.is_regular_file(error)) {
        return fs::file_type::regular;
    }
    return entry.symlink_status(error).type();
}

} // namespace

bool listFolder(const fs::path& folder, std::vector<FolderEntry>& entries) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
        entries.push_back({it->path().filename(), typeOf(*it)});
    }
    return !error;
}

std::optional<FileIdentity> folderIdentity(const fs::path& folder) {
    return fileIdentity(folder);
}

} // namespace hbk
