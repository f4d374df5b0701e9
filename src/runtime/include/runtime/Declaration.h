#pragma once

#include "version/RuntimeVersion.h"

#include <optional>
#include <string>

namespace hbk {

// One place where a project declares the Spine runtime it ships.
struct RuntimeDeclaration {
    // The package or header named: "com.esotericsoftware.spine.spine-unity",
    // "@esotericsoftware/spine-pixi-v8", "com.esotericsoftware.spine:spine-libgdx",
    // "spine_flutter", "spine/Version.h", "spine-haxe"; the file's own name
    // when a file that cannot be read cannot say which.
    std::string package;
    // The value as the file writes it ("#4.2" of a git URL, "^4.2.0",
    // "4.2.43", "4.2.+", "$spineVersion"), on one line: each character that
    // would break a line is U+FFFD, and a value longer than any real one is
    // cut at 200 bytes and ends in "...".
    std::string declared;
    // X.Y, or nothing when the file does not fix one runtime.
    std::optional<RuntimeVersion> runtime;
    // One sentence, ending in ".": how the runtime was read, or why it could
    // not be.
    std::string message;
    // Lockfiles only: the folder whose package.json holds the dependency,
    // as in FileReading::locks ("" for the lockfile's own).
    std::string folder{};

    friend bool operator==(const RuntimeDeclaration&, const RuntimeDeclaration&) = default;
};

} // namespace hbk
