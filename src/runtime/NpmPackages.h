#pragma once

#include "Declarations.h"

#include <optional>
#include <string_view>

namespace hbk {

// The npm packages that are Spine runtimes: @esotericsoftware/spine-*, whose
// version is the runtime's, and @pixi-spine/*-X.Y, whose name carries the
// runtime (the version is pixi-spine's own). pixi-spine itself, which loads
// several runtimes, is neither.
bool isSpineNpmPackage(std::string_view name);

// The declaration of a direct dependency on such a package, from the
// reading of its version or range; a name that carries X.Y decides alone.
RuntimeDeclaration npmDeclaration(std::string_view name, std::string_view declared,
                                  RuntimeReading reading);

// An npm alias, "npm:<name>@<range>": the package it names, and the range.
struct NpmAlias {
    std::string_view name;
    std::string_view range;
};
std::optional<NpmAlias> npmAlias(std::string_view value);

// A key of an npm lockfile's "packages" that is a folder with a package.json
// of the project (its own "", a workspace member), not an installed package.
bool isNpmFolderKey(std::string_view key);

// The folder a lockfile names, relative to the lockfile's own with "/" and
// "" for it; nothing for a folder outside it.
std::optional<std::string> lockedFolder(std::string_view text);

} // namespace hbk
