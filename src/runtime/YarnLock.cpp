/*
 * Reads a yarn.lock line by line, in the classic or the berry format, and declares each npm
 * package that isSpineNpmPackage accepts, with its locked version read by readLockedVersion.
 * YarnReader builds one entry at a time: an unindented key line starts it, indented fields fill
 * it, and endEntry stores it when the next key or finish arrives. A lockfile without a __metadata
 * entry is read as classic, and there a package is direct when some descriptor of its entry is
 * requested by no locked package. In berry, workspace entries list what each workspace asks for,
 * and result matches those requests to entries by descriptor. A line-length, format or count
 * problem replaces everything with one unreadable declaration.
 */
#include "Declarations.h"
#include "Input.h"
#include "NarrowYaml.h"
#include "NpmPackages.h"
#include "Readers.h"
#include "SmallJson.h"
#include "VersionForms.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace hbk {

namespace {

// "name@range", the name scoped or not.
struct Descriptor {
    std::string name;
    std::string range;

    bool operator==(const Descriptor&) const = default;
    // Ordering by name, then range, lets descriptors be kept in the std::set requested_.
    bool operator<(const Descriptor& other) const {
        return std::tie(name, range) < std::tie(other.name, other.range);
    }
};

std::optional<Descriptor> descriptorOf(std::string_view text) {
    // Searching from index 1 keeps a scope's leading '@' in the name: "@s/p@^4.2.0" gives name
    // "@s/p" and range "^4.2.0".
    const std::size_t at = text.find('@', 1);
    if (at == std::string_view::npos || at == 0) {
        return std::nullopt;
    }
    return Descriptor{std::string(text.substr(0, at)), std::string(text.substr(at + 1))};
}

// A field line: classic writes `name "value"`, berry `name: value`; either
// may quote the name.
std::pair<std::string, std::string> fieldOf(std::string_view text) {
    std::string name;
    std::size_t rest = 0;
    if (text.starts_with('"')) {
        const std::size_t close = text.find('"', 1);
        if (close == std::string_view::npos) {
            return {};
        }
        name = text.substr(1, close - 1);
        rest = close + 1;
    } else {
        // An unquoted name runs to the first blank or colon, or to the end of the text; an
        // unclosed quoted name gives an empty pair, which matches no field.
        rest = std::min(text.size(), text.find_first_of(" :"));
        name = text.substr(0, rest);
    }
    std::string_view value = text.substr(rest);
    if (value.starts_with(':')) {
        value.remove_prefix(1);
    }
    // One leading colon is dropped, so yamlScalar gets the text after the name in both `version
    // "4.2.5"` and `version: 4.2.5`.
    return {name, yamlScalar(value)};
}

// One entry: the descriptors its key lists that name Spine packages, the
// version they resolve to, and for a berry workspace its folder.
struct Entry {
    std::vector<Descriptor> spine;
    std::string version;
    std::optional<std::string> workspace;
};

struct WorkspaceDependency {
    std::string folder;
    Descriptor wanted;
};

class YarnReader {
public:
    // False at a line no yarn lockfile has.
    bool line(std::string_view text);
    void finish() { endEntry(); }
    bool tooMany() const { return kept_ > kEntryCap; }
    FileReading result() const;

private:
    void endEntry();
    // Counts every item kept in entries, workspaces and dependencies together. It keeps growing
    // past the cap, so tooMany stays true once reached.
    bool keep() { return ++kept_ <= kEntryCap; }

    bool berry_ = false;
    bool inEntry_ = false;
    Entry entry_;
    std::string section_; // the field of the entry whose block the line is in
    std::vector<Entry> entries_;
    std::vector<std::string> workspaces_;
    std::vector<WorkspaceDependency> wanted_;
    std::set<Descriptor> requested_; // classic: what locked packages ask for
    std::size_t kept_ = 0;
};

bool YarnReader::line(std::string_view text) {
    const std::size_t indent = text.find_first_not_of(' ');
    // Blank lines and comment lines change nothing, at any indent.
    if (indent == std::string_view::npos || text[indent] == '#') {
        return true;
    }
    const std::string_view content = trimmed(text.substr(indent));
    if (content.empty()) {
        return true;
    }
    if (indent == 0) {
        endEntry();
        // Any unindented line that is not a key ending in ':' marks the file as malformed.
        if (!content.ends_with(':')) {
            return false;
        }
        inEntry_ = true;
        const std::string_view key = content.substr(0, content.size() - 1);
        if (key == "__metadata") {
            berry_ = true;
        }
        // Classic quotes each descriptor, berry the whole list.
        for (std::size_t begin = 0; begin <= key.size();) {
            const std::size_t comma = std::min(key.size(), key.find(',', begin));
            std::string item(trimmed(key.substr(begin, comma - begin)));
            std::erase(item, '"');
            begin = comma + 1;
            const std::optional<Descriptor> descriptor = descriptorOf(item);
            if (!descriptor) {
                continue;
            }
            if (descriptor->range.starts_with("workspace:")) {
                // Ten is the length of "workspace:".
                entry_.workspace = lockedFolder(descriptor->range.substr(10));
            }
            if (isSpineNpmPackage(descriptor->name)) {
                entry_.spine.push_back(*descriptor);
            }
        }
        return true;
    }
    if (!inEntry_) {
        return true;
    }
    const auto [name, value] = fieldOf(content);
    // Lines indented at most two spaces are the entry's own fields. One with no value opens a
    // block named after it, and one with a value ends the previous block.
    if (indent <= 2) {
        section_ = value.empty() ? name : "";
        if (name == "version") {
            entry_.version = value;
        }
        return true;
    }
    if (section_ != "dependencies" && section_ != "optionalDependencies") {
        return true;
    }
    if (!isSpineNpmPackage(name)) {
        return true;
    }
    // A dependency of a workspace entry is kept together with its folder. In classic, a locked
    // package's dependency is recorded once as requested, and only new descriptors count toward
    // the cap; berry packages' own dependencies are ignored.
    if (entry_.workspace) {
        if (keep()) {
            wanted_.push_back({*entry_.workspace, {name, value}});
        }
    } else if (!berry_ && !requested_.contains({name, value}) && keep()) {
        requested_.insert({name, value});
    }
    return true;
}

void YarnReader::endEntry() {
    // A workspace folder is kept even when the entry lists no matching descriptor, while such
    // entries themselves are dropped.
    if (inEntry_ && entry_.workspace && keep()) {
        workspaces_.push_back(*entry_.workspace);
    }
    if (inEntry_ && !entry_.spine.empty() && keep()) {
        entries_.push_back(std::move(entry_));
    }
    inEntry_ = false;
    entry_ = {};
    section_.clear();
}

FileReading YarnReader::result() const {
    FileReading reading;
    if (!berry_) {
        // Classic records no workspaces, nor which packages the project
        // depends on: those no locked package asks for.
        reading.locks.emplace_back();
        // locks then holds one empty string, since no workspace folders are known.
        for (const Entry& entry : entries_) {
            // The first descriptor that no locked package requests makes the entry direct. With
            // keys x@^4.2.0 and x@~4.2.1, and a package that asks for x@~4.2.1, x is declared
            // because of x@^4.2.0. An entry whose descriptors are all requested is not declared.
            const auto direct = std::find_if(
                entry.spine.begin(), entry.spine.end(),
                [&](const Descriptor& descriptor) { return !requested_.contains(descriptor); });
            if (direct != entry.spine.end()) {
                reading.declarations.push_back(
                    npmDeclaration(direct->name, entry.version, readLockedVersion(entry.version)));
            }
        }
        return reading;
    }
    reading.locks = workspaces_;
    for (const WorkspaceDependency& dependency : wanted_) {
        const Descriptor& wanted = dependency.wanted;
        // A workspace asks for "^4.2.0"; the entry's key says "npm:^4.2.0".
        const Descriptor registry{wanted.name, "npm:" + wanted.range};
        // The first entry whose key lists the wanted descriptor, as written or with the "npm:"
        // prefix, gives the locked version.
        const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
            return std::find_if(entry.spine.begin(), entry.spine.end(),
                                [&](const Descriptor& descriptor) {
                                    return descriptor == wanted || descriptor == registry;
                                }) != entry.spine.end();
        });
        RuntimeDeclaration declared;
        // Folder-like ranges are reported with their own range and no lookup.
        if (wanted.range.starts_with("workspace:") || wanted.range.starts_with("link:") ||
            wanted.range.starts_with("portal:") || wanted.range.starts_with("file:")) {
            declared = npmDeclaration(wanted.name, wanted.range,
                                      {std::nullopt, "The dependency is a link to a folder, not "
                                                     "a published version."});
        } else if (found == entries_.end()) {
            declared = npmDeclaration(
                wanted.name, wanted.range,
                {std::nullopt, "The lockfile records no installed version of the dependency."});
        } else {
            declared =
                npmDeclaration(wanted.name, found->version, readLockedVersion(found->version));
        }
        declared.folder = dependency.folder;
        reading.declarations.push_back(std::move(declared));
    }
    return reading;
}

} // namespace

FileReading readYarnLock(ByteSource& source) {
    LineReader lines(source);
    YarnReader reader;
    bool wellFormed = true;
    while (const std::optional<std::string_view> line = lines.next()) {
        // Reading stops at the first malformed line or once the cap is passed. finish still closes
        // the entry in progress, which can itself pass the cap.
        wellFormed = reader.line(*line);
        if (!wellFormed || reader.tooMany()) {
            break;
        }
    }
    reader.finish();
    std::string problem;
    // Problems are checked in this order, so an overlong line is reported even when the format
    // also broke. Any problem discards everything read.
    if (lines.tooLong()) {
        problem = "a line is longer than " + std::to_string(kLineCap) + " bytes";
    } else if (!wellFormed) {
        problem = "a line at the top is not the key of an entry";
    } else if (reader.tooMany()) {
        problem = "it names more than " + std::to_string(kEntryCap) +
                  " Spine packages or workspace folders";
    }
    if (!problem.empty()) {
        FileReading reading;
        reading.declarations.push_back(unreadable("yarn.lock", couldNotRead("lockfile", problem)));
        reading.locks.emplace_back();
        return reading;
    }
    return reader.result();
}

} // namespace hbk
