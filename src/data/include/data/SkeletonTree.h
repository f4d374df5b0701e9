#pragma once

#include "data/SkeletonDataInspector.h"

#include <filesystem>

namespace hbk {

// What a walk of a folder comes upon, told in order.
class TreeVisitor {
public:
    virtual ~TreeVisitor() = default;
    // A regular file, or a link to one (or to nothing, which then cannot be
    // opened), named like a skeleton.
    virtual void file(const std::filesystem::path& path, SkeletonName name) = 0;
    // An entry named like a skeleton that is no regular file: a FIFO, a
    // device, a socket. It is never opened.
    virtual void notAFile(const std::filesystem::path& path) = 0;
    // A folder that could not be read, or not to its end.
    virtual void unreadableFolder(const std::filesystem::path& path) = 0;
};

// Walks a folder and every folder below it, each folder's entries sorted by
// name, so the order is that of the paths compared element by element.
// Each path is the folder joined to the entry's path below it. Folders
// reached through a link (on Windows any reparse point) are not walked,
// nor a folder that is one of its own ancestors (a bind mount). Files not named
// like skeletons are passed over unopened. Memory grows with the depth of
// the tree and the size of its folders, not with the number of files.
void walkSkeletonTree(const std::filesystem::path& folder, TreeVisitor& visitor);

} // namespace hbk
