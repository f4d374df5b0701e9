/*
 * Reads package-lock.json as a stream of JSON events, keeping only entries that name Spine
 * packages or the project's folders, and turns them into declarations. The bytes first pass
 * through NpmLockSkim. nlohmann's sax_parse then drives NpmLockHandler, which knows its place from
 * a stack of frames, each holding the current key of an open container. When the lockfile has a
 * "packages" map, each folder's Spine dependency is matched to the node_modules entry installed
 * for it. Otherwise the top-level "dependencies" tree is used. A parse failure, an exceeded cap or
 * a missing lockfileVersion gives one unreadable declaration instead.
 */
#include "Declarations.h"
#include "Input.h"
#include "NpmPackages.h"
#include "Readers.h"
#include "SmallJson.h"
#include "VersionForms.h"
#include "runtime/NpmLockSkim.h"

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace hbk {

namespace {

using Json = nlohmann::json;

// Bounds the frame stack; push refuses past it, which stops the parse.
constexpr std::size_t kMaxDepth = 256;
constexpr std::string_view kNodeModules = "node_modules/";
constexpr const char* kNotInstalled =
    "The lockfile records no installed version of the dependency.";

bool isDependencySection(std::string_view key) {
    return key == "dependencies" || key == "devDependencies" || key == "optionalDependencies";
}

// Accepts name or @scope/name. The forms @x, @/a, @s/, a/b and @s/a/b fail.
bool isPackageName(std::string_view name) {
    const std::size_t slash = name.find('/');
    return !name.empty() && (slash == std::string_view::npos
                                 ? !name.starts_with('@')
                                 : name.starts_with('@') && slash > 1 && slash + 1 < name.size() &&
                                       name.find('/', slash + 1) == std::string_view::npos);
}

// A key where a folder's direct dependency is installed: node_modules/<name>
// below the folder, or below the lockfile's own (hoisted); the name, or "".
std::string_view installedName(std::string_view key) {
    // rfind takes the last node_modules/ segment, which must start the key or follow a slash, so
    // xnode_modules/a is rejected.
    const std::size_t at = key.rfind(kNodeModules);
    if (at == std::string_view::npos || (at > 0 && key[at - 1] != '/')) {
        return {};
    }
    // The folder drops the slash before node_modules/: packages/app/node_modules/@scope/pkg gives
    // folder packages/app and name @scope/pkg.
    const std::string_view folder = key.substr(0, at == 0 ? 0 : at - 1);
    const std::string_view name = key.substr(at + kNodeModules.size());
    return (folder.empty() || isNpmFolderKey(folder)) && isPackageName(name) ? name
                                                                             : std::string_view{};
}

// One Spine dependency that a folder declares, caught while streaming and matched against
// installed_ in result().
struct FolderDependency {
    std::string key;    // the folder's key in "packages"
    std::string folder; // as in locks
    std::string alias;  // the name it is installed under
    std::string name;   // the package
    std::string range;
};

// What a packages entry records of an installed copy; link marks an entry whose link field is
// true.
struct Installed {
    std::string name;
    std::string version;
    std::string resolved;
    bool link = false;
};

// Keeps, of the whole lockfile, only what names Spine packages and the
// project's folders: the JSON is streamed through it.
class NpmLockHandler final : public nlohmann::json_sax<Json> {
public:
    const std::string& problem() const { return problem_; }
    bool versioned() const { return versioned_; }

    FileReading result() const;

    bool null() override { return true; }
    bool boolean(bool value) override {
        // depth() counts open containers, so keyAt(0) is the top-level key, keyAt(1) the entry and
        // keyAt(2) its field.
        if (depth() == 3 && keyAt(0) == "packages" && keyAt(2) == "link") {
            entry_.installed.link = value;
        }
        return true;
    }
    bool number_integer(number_integer_t /*value*/) override { return number(); }
    bool number_unsigned(number_unsigned_t /*value*/) override { return number(); }
    bool number_float(number_float_t /*value*/, const string_t& /*text*/) override {
        return number();
    }
    bool string(string_t& value) override;
    bool binary(binary_t& /*value*/) override { return true; }
    bool start_object(std::size_t /*elements*/) override;
    // The key is stored on the innermost open container, so a nested container sees it at its own
    // index; array frames keep an empty key.
    bool key(string_t& value) override {
        frames_.back().key = value;
        return true;
    }
    bool end_object() override;
    bool start_array(std::size_t /*elements*/) override { return push(true); }
    bool end_array() override {
        frames_.pop_back();
        return true;
    }
    bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                     const nlohmann::detail::exception& /*error*/) override {
        // Returning false ends sax_parse with failure; readNpmLockDocument supplies the reason.
        return false;
    }

private:
    struct Frame {
        bool array = false;
        std::string key;
    };
    struct Entry {
        std::string key;
        std::optional<std::string> folder; // when the key is a project folder
        Installed installed;
    };

    std::size_t depth() const { return frames_.size(); }
    const std::string& keyAt(std::size_t at) const { return frames_[at].key; }

    // Any number directly under the top-level lockfileVersion marks the file as versioned; the
    // value itself is not checked.
    bool number() {
        if (depth() == 1 && keyAt(0) == "lockfileVersion") {
            versioned_ = true;
        }
        return true;
    }
    bool push(bool array) {
        // Refusing sets problem_ first, so the depth is reported rather than invalid JSON.
        if (depth() >= kMaxDepth) {
            problem_ = "it is nested deeper than " + std::to_string(kMaxDepth) + " levels";
            return false;
        }
        frames_.push_back({array, {}});
        return true;
    }
    // Counts one more relevant entry kept; false past the cap.
    bool keep() {
        // kept_ counts folders, dependencies, installs and requires alike; the first one over
        // kEntryCap fails the parse.
        if (++kept_ > kEntryCap) {
            problem_ = "it names more than " + std::to_string(kEntryCap) +
                       " Spine packages or workspace folders";
            return false;
        }
        return true;
    }

    std::vector<Frame> frames_;
    std::string problem_;
    bool versioned_ = false;
    // Tells the lockfile layouts apart in result().
    bool packagesSeen_ = false;
    std::size_t kept_ = 0;
    Entry entry_;
    std::vector<std::string> folders_;
    std::vector<FolderDependency> dependencies_;
    // Keyed by the full packages key, so result() can try a folder's own node_modules before the
    // hoisted one.
    std::map<std::string, Installed, std::less<>> installed_;
    // Lockfile version 1: the top-level packages, and the names any package requires.
    std::vector<std::pair<std::string, std::string>> topLevel_;
    // A set, so a name required many times counts against the cap once.
    std::set<std::string, std::less<>> required_;
};

bool NpmLockHandler::start_object(std::size_t /*elements*/) {
    // Depth 2 means an entry object under packages or dependencies is opening; entry_ is reset
    // here and filled until end_object closes it.
    if (depth() == 2 && keyAt(0) == "packages") {
        packagesSeen_ = true;
        entry_ = Entry{keyAt(1), std::nullopt, {}};
        if (isNpmFolderKey(keyAt(1))) {
            entry_.folder = lockedFolder(keyAt(1));
            if (entry_.folder) {
                if (!keep()) {
                    return false;
                }
                folders_.push_back(*entry_.folder);
            }
        }
    } else if (depth() == 2 && keyAt(0) == "dependencies") {
        entry_ = Entry{keyAt(1), std::nullopt, {}};
    }
    // Every object is pushed, relevant or not, so that pops stay paired with pushes.
    return push(false);
}

bool NpmLockHandler::string(string_t& value) {
    const std::size_t at = depth();
    if (at == 3 && keyAt(0) == "packages") {
        const std::string& field = keyAt(2);
        if (field == "version") {
            entry_.installed.version = value;
        } else if (field == "name") {
            entry_.installed.name = value;
        } else if (field == "resolved") {
            entry_.installed.resolved = value;
        }
    } else if (at == 4 && keyAt(0) == "packages" && entry_.folder &&
               isDependencySection(keyAt(2))) {
        // When npmAlias recognises the value, its name is the real package, and the key stays the
        // name it is installed under.
        const std::optional<NpmAlias> alias = npmAlias(value);
        const std::string& key = keyAt(3);
        const std::string_view name = alias ? alias->name : std::string_view(key);
        if (isSpineNpmPackage(name)) {
            if (!keep()) {
                return false;
            }
            dependencies_.push_back({entry_.key, *entry_.folder, key, std::string(name), value});
        }
    } else if (at == 3 && keyAt(0) == "dependencies" && keyAt(2) == "version") {
        entry_.installed.version = value;
    } else if (at >= 4 && keyAt(0) == "dependencies" && keyAt(at - 2) == "requires" &&
               !frames_[at - 1].array && isSpineNpmPackage(keyAt(at - 1)) &&
               !required_.contains(keyAt(at - 1))) {
        if (!keep()) {
            return false;
        }
        required_.insert(keyAt(at - 1));
    }
    return true;
}

bool NpmLockHandler::end_object() {
    // The entry is still on the stack here, so keyAt(0) still names its section.
    if (depth() == 3 && keyAt(0) == "packages") {
        const std::string_view name = installedName(entry_.key);
        // Either the path's name or the name field can make an install count, so an alias
        // installed under another name is still kept.
        if (!name.empty() &&
            (isSpineNpmPackage(name) || isSpineNpmPackage(entry_.installed.name))) {
            if (!keep()) {
                return false;
            }
            // Without a name field, the name from the path stands: node_modules/@scope/pkg gives
            // @scope/pkg.
            if (entry_.installed.name.empty()) {
                entry_.installed.name = name;
            }
            installed_[entry_.key] = entry_.installed;
        }
    } else if (depth() == 3 && keyAt(0) == "dependencies" && isSpineNpmPackage(entry_.key)) {
        if (!keep()) {
            return false;
        }
        topLevel_.emplace_back(entry_.key, entry_.installed.version);
    }
    // The pop comes last because the checks above read the entry's keys.
    frames_.pop_back();
    return true;
}

FileReading NpmLockHandler::result() const {
    FileReading reading;
    // Without packages, one empty lock entry is recorded, and only top-level packages that no
    // other package requires become declarations.
    if (!packagesSeen_) {
        // Version 1 lists every installed package at the top, and does not
        // say which the project depends on: those no other package requires.
        reading.locks.emplace_back();
        for (const auto& [name, version] : topLevel_) {
            if (!required_.contains(name)) {
                reading.declarations.push_back(
                    npmDeclaration(name, version, readLockedVersion(version)));
            }
        }
        return reading;
    }
    reading.locks = folders_;
    for (const FolderDependency& dependency : dependencies_) {
        // For folder key packages/app and alias a, packages/app/node_modules/a is tried first,
        // then node_modules/a.
        const std::string below =
            dependency.key + "/" + std::string(kNodeModules) + dependency.alias;
        // The root folder's key is empty, and below would begin with a slash, so it goes straight
        // to the hoisted lookup.
        auto found = dependency.key.empty() ? installed_.end() : installed_.find(below);
        if (found == installed_.end()) {
            found = installed_.find(std::string(kNodeModules) + dependency.alias);
        }
        RuntimeDeclaration declared;
        if (found == installed_.end()) {
            // With nothing installed, the declared name and range are reported.
            declared =
                npmDeclaration(dependency.name, dependency.range, {std::nullopt, kNotInstalled});
        } else if (found->second.link) {
            // For a link, the resolved field stands where a version would.
            declared = npmDeclaration(
                found->second.name, found->second.resolved,
                {std::nullopt, "The dependency is a link to a folder, not a published version."});
        } else {
            declared = npmDeclaration(found->second.name, found->second.version,
                                      readLockedVersion(found->second.version));
        }
        declared.folder = dependency.folder;
        reading.declarations.push_back(std::move(declared));
    }
    return reading;
}

} // namespace

FileReading readNpmLock(ByteSource& source) {
    // The skim shrinks entries that name nothing of interest before the JSON parser sees them.
    NpmLockSkim skimmed(source);
    return readNpmLockDocument(skimmed);
}

FileReading readNpmLockDocument(ByteSource& source) {
    JsonInput input(source);
    NpmLockHandler handler;
    const bool read = Json::sax_parse(input.begin(), JsonInput::end(), &handler);
    std::string problem = handler.problem();
    // Checked first, so an overlong value is reported as such whatever else failed.
    if (input.tokenTooLong()) {
        problem = "a value is longer than " + std::to_string(kJsonValueCap) + " bytes";
    } else if (problem.empty() && !read) {
        problem = "it is not valid JSON";
    } else if (problem.empty() && !handler.versioned()) {
        problem = "it names no lockfileVersion";
    }
    if (!problem.empty()) {
        FileReading reading;
        reading.declarations.push_back(
            unreadable("package-lock.json", couldNotRead("lockfile", problem)));
        // An empty lock entry goes with the failure, as on the path without packages.
        reading.locks.emplace_back();
        return reading;
    }
    return handler.result();
}

} // namespace hbk
