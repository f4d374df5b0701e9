#pragma once

#include "Declarations.h"

#include <optional>
#include <string_view>

namespace hbk {

// How the ecosystems write a version, and which runtime each form fixes.
// Each reading's message says how the runtime was read, or why not.

// "X.Y.Z" as npm, pub and Unity write a version, with an optional
// -pre-release and +build.
std::optional<RuntimeVersion> runtimeOfVersion(std::string_view text);

// A range in package.json or a constraint in pubspec.yaml: an exact
// version, ~X.Y.Z, X.Y.x, X.Y, >=X.Y.Z <X.(Y+1).0 and every other range
// whose versions all share one major.minor fix it; a caret, a wider range,
// a dist-tag, a folder or a URL does not.
RuntimeReading readRange(std::string_view text);

// A version a lockfile records: X.Y.Z, with pnpm's peer suffix after "("
// or "_"; link: and file: name folders.
RuntimeReading readLockedVersion(std::string_view text);

// A Gradle or Maven version: a literal (4.2.5, 4.1.+, 4.0.18.1,
// 4.2-SNAPSHOT) or a range ([4.2,4.3)).
RuntimeReading readGradleVersion(std::string_view text);

// A Unity Package Manager reference other than file:: a version, or a git
// URL whose # names a branch or tag X.Y, X.Y-beta, X.Y.Z or X.Y.Z.N.
RuntimeReading readUnityReference(std::string_view text);

} // namespace hbk
