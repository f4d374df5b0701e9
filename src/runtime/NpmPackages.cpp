/*
 * Recognises npm package names that are Spine runtimes, builds their declarations, splits "npm:"
 * aliases, and checks and normalises lockfile folder keys. runtimeInName is shared by
 * isSpineNpmPackage and npmDeclaration: a @pixi-spine/ name ending in -X.Y both counts as a
 * runtime package and fixes the runtime, overriding what its version reading gave.
 */
#include "NpmPackages.h"

#include "version/RuntimeVersion.h"

#include <algorithm>
#include <string>

namespace hbk {

namespace {

constexpr std::string_view kEsoteric = "@esotericsoftware/spine-";
constexpr std::string_view kPixiSpine = "@pixi-spine/";

// Example: "@pixi-spine/runtime-4.1" gives parseRuntimeVersion("4.1"); "@pixi-spine/runtime-4.1.0"
// has two dots and gives nothing.
std::optional<RuntimeVersion> runtimeInName(std::string_view name) {
    if (!name.starts_with(kPixiSpine)) {
        return std::nullopt;
    }
    const std::size_t dash = name.rfind('-');
    // The last dash of "@pixi-spine/loader" lies inside the prefix, so the package part has no
    // dash and carries no runtime.
    if (dash == std::string_view::npos || dash < kPixiSpine.size()) {
        return std::nullopt;
    }
    const std::string_view tail = name.substr(dash + 1);
    // X.Y only: the patch would not be part of a name.
    if (tail.find('.') == std::string_view::npos || tail.find('.') != tail.rfind('.')) {
        return std::nullopt;
    }
    return parseRuntimeVersion(tail);
}

} // namespace

bool isSpineNpmPackage(std::string_view name) {
    // Names directly under the prefix count, e.g. "@esotericsoftware/spine-core"; the bare prefix
    // or a further "/" does not.
    return (name.starts_with(kEsoteric) && name.size() > kEsoteric.size() &&
            name.find('/', kEsoteric.size()) == std::string_view::npos) ||
           runtimeInName(name).has_value();
}

RuntimeDeclaration npmDeclaration(std::string_view name, std::string_view declared,
                                  RuntimeReading reading) {
    if (const std::optional<RuntimeVersion> runtime = runtimeInName(name)) {
        reading = {runtime, "The package name gives the runtime " + runtime->toString() + "."};
    }
    return declaration(name, declared, std::move(reading));
}

std::optional<NpmAlias> npmAlias(std::string_view value) {
    constexpr std::string_view prefix = "npm:";
    if (!value.starts_with(prefix)) {
        return std::nullopt;
    }
    value.remove_prefix(prefix.size());
    // Searching from 1 skips a scoped name's own "@": "npm:@pixi-spine/base@^3" splits into
    // "@pixi-spine/base" and "^3". With no second "@", the range is empty.
    const std::size_t at = value.find('@', 1);
    if (at == std::string_view::npos) {
        return NpmAlias{value, ""};
    }
    return NpmAlias{value.substr(0, at), value.substr(at + 1)};
}

// Keys inside node_modules at any depth are installed packages; "" and "packages/app" are folders.
bool isNpmFolderKey(std::string_view key) {
    return !key.starts_with("node_modules/") &&
           key.find("/node_modules/") == std::string_view::npos && key != "node_modules" &&
           !key.ends_with("/node_modules");
}

// Example: "./packages/app/" becomes "packages/app" and "." becomes ""; "../x", "/abs", "C:\x" and
// "a//b" give nothing.
std::optional<std::string> lockedFolder(std::string_view text) {
    std::string folder(text);
    while (folder.starts_with("./")) {
        folder.erase(0, 2);
    }
    while (folder.ends_with('/')) {
        folder.pop_back();
    }
    if (folder == ".") {
        folder.clear();
    }
    if (folder.starts_with('/') || folder.find(':') != std::string::npos ||
        folder.find('\\') != std::string::npos) {
        return std::nullopt;
    }
    // begin runs up to folder.size() inclusive so the last part is checked; for "" the single
    // empty part is allowed.
    for (std::size_t begin = 0; begin <= folder.size();) {
        const std::size_t slash = std::min(folder.size(), folder.find('/', begin));
        const std::string_view part = std::string_view(folder).substr(begin, slash - begin);
        if (part == ".." || part == "." || (part.empty() && !folder.empty())) {
            return std::nullopt;
        }
        begin = slash + 1;
    }
    return folder;
}

} // namespace hbk
