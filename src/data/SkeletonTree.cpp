#include "data/SkeletonTree.h"

#include "FolderListing.h"
#include "support/FileType.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace hbk {

namespace fs = std::filesystem;

namespace {

// One folder being walked: its entries in order, and how far it has got.
struct Level {
    fs::path folder;
    std::optional<FileIdentity> identity;
    std::vector<FolderEntry> entries;
    std::size_t next = 0;
};

bool isAncestor(const std::vector<Level>& levels, const std::optional<FileIdentity>& identity) {
    return identity && std::any_of(levels.begin(), levels.end(),
                                   [&](const Level& level) { return level.identity == identity; });
}

} // namespace

void walkSkeletonTree(const fs::path& folder, TreeVisitor& visitor) {
    std::vector<Level> levels;
    const auto enter = [&](fs::path path) {
        std::optional<FileIdentity> identity = folderIdentity(path);
        Level level{std::move(path), identity, {}, 0};
        if (isAncestor(levels, level.identity)) {
            return;
        }
        if (!listFolder(level.folder, level.entries)) {
            visitor.unreadableFolder(level.folder);
        }
        // By name, so that a walk's order is the same on every system.
        std::sort(level.entries.begin(), level.entries.end(),
                  [](const FolderEntry& a, const FolderEntry& b) {
                      return a.name.native() < b.name.native();
                  });
        levels.push_back(std::move(level));
    };
    enter(folder);
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.entries.size()) {
            levels.pop_back();
            continue;
        }
        const FolderEntry& entry = level.entries[level.next++];
        if (entry.type == fs::file_type::directory) {
            enter(level.folder / entry.name); // `level` may move now
            continue;
        }
        const SkeletonName name = skeletonNameOf(entry.name);
        if (name == SkeletonName::None) {
            continue;
        }
        fs::path path = level.folder / entry.name;
        fs::file_type type = entry.type;
        if (type == fs::file_type::symlink) {
            // A link is followed to a file; a folder it names is not walked.
            type = fileType(path);
        }
        if (type == fs::file_type::regular || type == fs::file_type::not_found ||
            type == fs::file_type::none) {
            // A link to nothing (or to itself) is a file that cannot be
            // opened, and opening it says so.
            visitor.file(path, name);
        } else if (type != fs::file_type::directory) {
            visitor.notAFile(path);
        }
    }
}

} // namespace hbk
