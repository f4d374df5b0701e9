#pragma once

// A folder's entries for the walk, as each platform lists them fastest.
#include "support/FileIdentity.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace hbk {

struct FolderEntry {
    std::filesystem::path name;
    // The entry itself: a link is a symlink, whatever it names.
    std::filesystem::file_type type = std::filesystem::file_type::none;
};

// The folder's entries, in the order the system lists them; false when it
// could not be read to its end (what was read is kept). The types come from
// the listing itself where the system gives them, so a plain file or folder
// costs no further question to the system.
bool listFolder(const std::filesystem::path& folder, std::vector<FolderEntry>& entries);

// What tells a folder from the folders above it, where a folder can be
// reached again without a link (a bind mount); nothing where it cannot.
std::optional<FileIdentity> folderIdentity(const std::filesystem::path& folder);

} // namespace hbk
