#pragma once

#include "support/Folder.h"
#include "support/OpenFile.h"

#include <filesystem>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace hbk {

// A file a walk came upon, as it can be opened later: relative to its
// folder, which stays open as long as this does.
struct FoundFile {
    std::shared_ptr<const FolderHandle> folder;
    EntryName name;
    // File, or Link for a link found to lead to a file (or nowhere).
    EntryType listed = EntryType::File;
    // The path for reports: the walked folder as given, joined to the path
    // below it with the platform's separator.
    std::filesystem::path path;
};

// Opens a found file for reading: only a regular file is read, and no
// device is ever opened.
OpenedFile openFound(const FoundFile& file);

// A folder a walk has listed, for the call of folder() it is given to: its
// path for reports, and its handle, through which a file it holds can be
// opened before the walk gets to it.
class ListedFolder {
public:
    ListedFolder(const std::filesystem::path& path, std::shared_ptr<const FolderHandle> handle)
        : path_(path)
        , handle_(std::move(handle)) {}

    const std::filesystem::path& path() const { return path_; }
    // The file of an entry (File or Link) as file() will be told of it.
    FoundFile file(const FolderEntry& entry) const;

private:
    const std::filesystem::path& path_;
    std::shared_ptr<const FolderHandle> handle_;
};

// What a walk comes upon, told in order.
class TreeVisitor {
public:
    virtual ~TreeVisitor() = default;
    // A folder has been listed, the walked one first: its entries sorted by
    // name. Each entry the visitor leaves in place is then taken in turn: a
    // folder is entered, a file (or a link to one) is told to file(), and
    // anything else to notAFile(); a link to a folder is never entered.
    virtual void folder(const ListedFolder& folder, std::vector<FolderEntry>& entries) = 0;
    // The folder last told is done with, and everything below it.
    virtual void leaveFolder() {}
    virtual void file(FoundFile file) = 0;
    // An entry that is no regular file: a FIFO, a device, a socket, or a
    // link to one. It is never opened.
    virtual void notAFile(const std::filesystem::path& path) = 0;
    // A folder that could not be read, or not to its end, or that changed
    // while it was walked.
    virtual void unreadableFolder(const std::filesystem::path& path) = 0;
    // Whether the visitor wants nothing more: the walk then ends.
    virtual bool done() const { return false; }
};

// Walks a folder and every folder below it that the visitor keeps, each
// folder's entries sorted by name, so the order is that of the paths
// compared element by element. Folders are opened through their parent's
// handle, by name and never through a link, so no path is ever longer than
// a name and a link put in the tree while it is walked is not followed. A
// folder that is one of its own ancestors (a bind mount) is not entered.
// Memory grows with the depth of the tree and the size of its folders, not
// with the number of files; open folders are closed when descriptors run
// short and opened again, and checked to be the same, when the walk comes
// back to them.
void walkTree(const std::filesystem::path& folder, TreeVisitor& visitor);

// One walk for several visitors (at most 32), each told, in the same order,
// of what it keeps as if it walked alone: a folder listed once serves them
// all. A visitor that is done is told nothing more; the walk ends when all
// are.
void walkTree(const std::filesystem::path& folder, std::span<TreeVisitor* const> visitors);

} // namespace hbk
