#pragma once

// Folders by handle: a folder is listed through its handle, and what is in
// it is opened by name relative to that handle, so that no call needs the
// whole path (which may be longer than the system takes) and no link met
// on the way is followed by accident.
#include "support/FileIdentity.h"
#include "support/OpenFile.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace hbk {

// A name within a folder as the system keeps it: bytes on POSIX, UTF-16 on
// Windows.
using EntryName = std::filesystem::path::string_type;

// What an entry is, as its folder's listing says. A link (on Windows a
// reparse point that stands for another name) is a Link whatever it names.
enum class EntryType { File, Folder, Link, Other };

struct FolderEntry {
    EntryName name;
    EntryType type = EntryType::Other;
};

// An open folder; each platform's file says what it holds.
class FolderHandle;

enum class FolderOpenStatus {
    Opened,
    // The process has no descriptor left: closing another may help.
    TooManyOpen,
    Failed,
};

struct FolderOpening {
    FolderOpenStatus status = FolderOpenStatus::Failed;
    std::shared_ptr<const FolderHandle> folder;
    std::optional<FileIdentity> identity;
};

// The folder a path names, links followed: a folder named by the user.
FolderOpening openFolder(const std::filesystem::path& path);

// The folder of that name in `parent`; never through a link, and by the
// name exactly as listed (Windows would otherwise drop the dots and blanks
// at its end, or take "con" for the console).
FolderOpening openFolderIn(const FolderHandle& parent, const EntryName& name);

// Appends the folder's entries, "." and ".." left out, in the order the
// system lists them; false when it could not be read to its end.
bool listFolder(const FolderHandle& folder, std::vector<FolderEntry>& entries);

// What the link of that name in the folder leads to, followed to its end;
// nothing when it leads nowhere that can be read.
std::optional<EntryType> linkTarget(const FolderHandle& folder, const EntryName& name);

// The file of that name in the folder, listed as `listed` (a File or a
// Link), opened for reading when it is a regular file. A file is opened
// without following a link; one that has become a link since it was listed
// is followed as a link is, which never opens a device.
OpenedFile openFileIn(const FolderHandle& folder, const EntryName& name, EntryType listed);

// How many folders a walk may hold open at once, leaving room for the rest
// of the process.
std::size_t folderHandleBudget();

} // namespace hbk
