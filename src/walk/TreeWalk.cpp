#include "walk/TreeWalk.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace hbk {

namespace fs = std::filesystem;

namespace {

using PathText = fs::path::string_type;

// The visitors something is told to: bit i for the walk's visitor i.
using VisitorSet = std::uint32_t;

constexpr VisitorSet bitOf(std::size_t visitor) {
    return VisitorSet{1} << visitor;
}

// One folder being walked. It keeps its name, not its path, so that the
// walk's memory grows with its depth and not with the depth squared.
struct Level {
    EntryName name;
    // Its children's paths begin with the first pathEnd units of the walk's
    // path text.
    std::size_t pathEnd = 0;
    // None while closed to spare descriptors.
    std::shared_ptr<const FolderHandle> handle;
    std::optional<FileIdentity> identity;
    // The visitors that see the folder; its entries that any of them
    // kept, and which kept each.
    VisitorSet seenBy = 0;
    std::vector<FolderEntry> entries;
    std::vector<VisitorSet> keptBy;
    std::size_t next = 0;
};

class Walk {
public:
    Walk(fs::path folder, std::span<TreeVisitor* const> visitors)
        : visitors_(visitors)
        , folder_(std::move(folder))
        , budget_(folderHandleBudget()) {
        assert(!visitors.empty() &&
               visitors.size() <= std::size_t{std::numeric_limits<VisitorSet>::digits});
    }

    void run();

private:
    // Calls `call` with each visitor of the set that is not done.
    template <typename Call>
    void tell(VisitorSet set, const Call& call) const;
    bool allDone() const;
    void visitNext();
    void enter(const EntryName& name, VisitorSet set);
    void leave();
    void push(Level level, const fs::path& path);
    void keep(Level& level, const fs::path& path) const;
    void tellFile(VisitorSet set, FoundFile file) const;
    FolderOpening openIn(std::size_t parent, const EntryName& name);
    bool ensureOpen(std::size_t index);
    bool closeOne(std::size_t keep);
    void abandonFrom(std::size_t index);
    bool isAncestor(const FileIdentity& identity) const;
    fs::path childPath(const EntryName& name) const;
    fs::path levelPath(std::size_t index) const;

    std::span<TreeVisitor* const> visitors_;
    fs::path folder_;
    std::size_t budget_;
    std::size_t open_ = 0;
    std::vector<Level> levels_;
    // The path of the deepest level, ended by a separator where a name
    // follows it: each shallower level's is a beginning of it.
    PathText path_;
};

void Walk::run() {
    const auto all = static_cast<VisitorSet>((std::uint64_t{1} << visitors_.size()) - 1);
    FolderOpening opening = openFolder(folder_);
    if (opening.status != FolderOpenStatus::Opened) {
        tell(all, [&](TreeVisitor& visitor) { visitor.unreadableFolder(folder_); });
        return;
    }
    // Joined as the path type joins, so a folder given as "assets/" or
    // "C:" gives "assets/hero.json" and "C:hero.json".
    const PathText joined = (folder_ / fs::path("x")).native();
    path_ = joined.substr(0, joined.size() - 1);
    Level root;
    root.pathEnd = path_.size();
    root.handle = std::move(opening.folder);
    root.identity = opening.identity;
    root.seenBy = all;
    ++open_;
    push(std::move(root), folder_);
    while (!levels_.empty() && !allDone()) {
        visitNext();
    }
}

template <typename Call>
void Walk::tell(VisitorSet set, const Call& call) const {
    for (std::size_t at = 0; at < visitors_.size(); ++at) {
        if ((set & bitOf(at)) != 0 && !visitors_[at]->done()) {
            call(*visitors_[at]);
        }
    }
}

bool Walk::allDone() const {
    return std::all_of(visitors_.begin(), visitors_.end(),
                       [](const TreeVisitor* visitor) { return visitor->done(); });
}

void Walk::visitNext() {
    Level& level = levels_.back();
    if (level.next == level.entries.size()) {
        leave();
        return;
    }
    // Taken out: entering a folder moves the levels.
    const VisitorSet set = level.keptBy[level.next];
    const FolderEntry entry = std::move(level.entries[level.next++]);
    if (entry.type == EntryType::Folder) {
        enter(entry.name, set);
        return;
    }
    if (entry.type == EntryType::Other) {
        tell(set, [&](TreeVisitor& visitor) { visitor.notAFile(childPath(entry.name)); });
        return;
    }
    const std::size_t top = levels_.size() - 1;
    if (!ensureOpen(top)) {
        return;
    }
    if (entry.type == EntryType::Link) {
        // A link is followed to a file; a folder it names is not walked. A
        // link to nothing (or to itself) is a file that cannot be opened,
        // and opening it says so.
        const std::optional<EntryType> target = linkTarget(*levels_[top].handle, entry.name);
        if (target == EntryType::Folder) {
            return;
        }
        if (target == EntryType::Other) {
            tell(set, [&](TreeVisitor& visitor) { visitor.notAFile(childPath(entry.name)); });
            return;
        }
    }
    tellFile(set, {levels_[top].handle, entry.name, entry.type, childPath(entry.name)});
}

// Each visitor but the last is told of a copy.
void Walk::tellFile(VisitorSet set, FoundFile file) const {
    for (std::size_t at = 0; at < visitors_.size(); ++at) {
        if ((set & bitOf(at)) == 0 || visitors_[at]->done()) {
            continue;
        }
        set &= ~bitOf(at);
        if (set == 0) {
            visitors_[at]->file(std::move(file));
            return;
        }
        visitors_[at]->file(file);
    }
}

void Walk::enter(const EntryName& name, VisitorSet set) {
    const std::size_t parent = levels_.size() - 1;
    if (!ensureOpen(parent)) {
        return;
    }
    FolderOpening opening = openIn(parent, name);
    if (opening.status != FolderOpenStatus::Opened) {
        tell(set, [&](TreeVisitor& visitor) { visitor.unreadableFolder(childPath(name)); });
        return;
    }
    if (opening.identity && isAncestor(*opening.identity)) {
        return;
    }
    const fs::path path = childPath(name);
    path_.resize(levels_[parent].pathEnd);
    path_ += name;
    path_ += fs::path::preferred_separator;
    Level level;
    level.name = name;
    level.pathEnd = path_.size();
    level.handle = std::move(opening.folder);
    level.identity = opening.identity;
    level.seenBy = set;
    ++open_;
    push(std::move(level), path);
}

void Walk::push(Level level, const fs::path& path) {
    if (!listFolder(*level.handle, level.entries)) {
        tell(level.seenBy, [&](TreeVisitor& visitor) { visitor.unreadableFolder(path); });
    }
    // By name, so that a walk's order is the same on every system.
    std::sort(level.entries.begin(), level.entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    keep(level, path);
    levels_.push_back(std::move(level));
}

// Each visitor that sees the folder keeps what it wants of the entries; the
// walk takes what any of them keeps, and tells each only of its own.
void Walk::keep(Level& level, const fs::path& path) const {
    VisitorSet seeing = 0;
    for (std::size_t at = 0; at < visitors_.size(); ++at) {
        if ((level.seenBy & bitOf(at)) != 0 && !visitors_[at]->done()) {
            seeing |= bitOf(at);
        }
    }
    const ListedFolder listed(path, level.handle);
    if (std::popcount(seeing) == 1) {
        // Alone, a visitor keeps from the listing itself.
        visitors_[static_cast<std::size_t>(std::countr_zero(seeing))]->folder(listed,
                                                                              level.entries);
        level.keptBy.assign(level.entries.size(), seeing);
        return;
    }
    level.keptBy.assign(level.entries.size(), 0);
    std::vector<FolderEntry> kept;
    for (std::size_t at = 0; at < visitors_.size(); ++at) {
        if ((seeing & bitOf(at)) == 0) {
            continue;
        }
        kept.assign(level.entries.begin(), level.entries.end());
        visitors_[at]->folder(listed, kept);
        // A visitor only leaves entries out, so what it kept is found in
        // one pass over the listing.
        std::size_t in = 0;
        for (const FolderEntry& entry : kept) {
            while (in < level.entries.size() && level.entries[in].name != entry.name) {
                ++in;
            }
            if (in == level.entries.size()) {
                break;
            }
            level.keptBy[in++] |= bitOf(at);
        }
    }
    std::size_t to = 0;
    for (std::size_t from = 0; from < level.entries.size(); ++from) {
        if (level.keptBy[from] == 0) {
            continue;
        }
        if (to != from) {
            level.entries[to] = std::move(level.entries[from]);
            level.keptBy[to] = level.keptBy[from];
        }
        ++to;
    }
    level.entries.resize(to);
    level.keptBy.resize(to);
}

void Walk::leave() {
    if (levels_.back().handle) {
        --open_;
    }
    const VisitorSet seenBy = levels_.back().seenBy;
    levels_.pop_back();
    tell(seenBy, [](TreeVisitor& visitor) { visitor.leaveFolder(); });
}

FolderOpening Walk::openIn(std::size_t parent, const EntryName& name) {
    for (;;) {
        if (open_ >= budget_) {
            closeOne(parent);
        }
        FolderOpening opening = openFolderIn(*levels_[parent].handle, name);
        if (opening.status != FolderOpenStatus::TooManyOpen || !closeOne(parent)) {
            return opening;
        }
    }
}

// Closes the handle of the shallowest open level but the walked folder and
// `keep`; false when there is none.
bool Walk::closeOne(std::size_t keep) {
    for (std::size_t index = 1; index < levels_.size(); ++index) {
        if (index != keep && levels_[index].handle) {
            levels_[index].handle.reset();
            --open_;
            return true;
        }
    }
    return false;
}

// Opens a closed level again from the nearest open one above it, a name at a
// time, each checked to be the folder it was: a folder moved or replaced
// meanwhile ends the walk of what is left of it, with a report.
bool Walk::ensureOpen(std::size_t index) {
    if (levels_[index].handle) {
        return true;
    }
    std::size_t from = index;
    while (!levels_[from].handle) {
        --from; // the walked folder's level is never closed
    }
    // Levels just above `index` are the next needed, as the walk goes back
    // up: keep them open as far as the budget allows.
    const std::size_t room = budget_ > open_ ? budget_ - open_ : 0;
    for (std::size_t at = from + 1; at <= index; ++at) {
        FolderOpening opening = openIn(at - 1, levels_[at].name);
        if (opening.status != FolderOpenStatus::Opened ||
            opening.identity != levels_[at].identity) {
            const fs::path path = levelPath(at);
            tell(levels_[at].seenBy, [&](TreeVisitor& visitor) { visitor.unreadableFolder(path); });
            abandonFrom(at);
            return false;
        }
        levels_[at].handle = std::move(opening.folder);
        ++open_;
        if (at - 1 > from && index - (at - 1) >= room) {
            levels_[at - 1].handle.reset();
            --open_;
        }
    }
    return true;
}

void Walk::abandonFrom(std::size_t index) {
    for (std::size_t at = index; at < levels_.size(); ++at) {
        Level& level = levels_[at];
        level.next = level.entries.size();
        if (level.handle) {
            level.handle.reset();
            --open_;
        }
    }
}

bool Walk::isAncestor(const FileIdentity& identity) const {
    return std::any_of(levels_.begin(), levels_.end(),
                       [&](const Level& level) { return level.identity == identity; });
}

fs::path Walk::childPath(const EntryName& name) const {
    PathText text(path_, 0, levels_.back().pathEnd);
    text += name;
    return {std::move(text)};
}

// A level's own path: its children's beginning without the separator.
fs::path Walk::levelPath(std::size_t index) const {
    if (index == 0) {
        return folder_;
    }
    return {PathText(path_, 0, levels_[index].pathEnd - 1)};
}

} // namespace

FoundFile ListedFolder::file(const FolderEntry& entry) const {
    return {handle_, entry.name, entry.type, path_ / entry.name};
}

OpenedFile openFound(const FoundFile& file) {
    return openFileIn(*file.folder, file.name, file.listed);
}

void walkTree(const fs::path& folder, TreeVisitor& visitor) {
    TreeVisitor* const alone[] = {&visitor};
    Walk(folder, alone).run();
}

void walkTree(const fs::path& folder, std::span<TreeVisitor* const> visitors) {
    Walk(folder, visitors).run();
}

} // namespace hbk
