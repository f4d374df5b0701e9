/*
 * Reads a Dart pubspec.yaml and its pubspec.lock for the spine_flutter dependency and turns what
 * they say into RuntimeDeclarations. Both readers stream the file through readYaml, whose callback
 * fills local state: the lock's dependency kind and version, or one PubDependency per section.
 * Declarations are built only after the whole file is read. A line over the cap replaces the whole
 * result with the single unreadable declaration from tooLong.
 */
#include "Declarations.h"
#include "Input.h"
#include "NarrowYaml.h"
#include "Readers.h"
#include "SmallJson.h"
#include "VersionForms.h"

#include <array>
#include <optional>
#include <string>

namespace hbk {

namespace {

// The package both files are searched for, and the name each declaration here carries.
constexpr std::string_view kPackage = "spine_flutter";

// Feeds each keyed line of a YAML file to `keyed`, with the path that holds
// it; false when a line is too long to keep.
template <typename Keyed>
bool readYaml(ByteSource& source, Keyed keyed) {
    LineReader lines(source);
    YamlPath path;
    YamlLine parsed;
    while (const std::optional<std::string_view> line = lines.next()) {
        const YamlLineKind kind = parseYamlLine(*line, parsed);
        // A new document starts from an empty path, so its keys are not read as nested under the
        // previous document's.
        if (kind == YamlLineKind::DocumentStart) {
            path.clear();
        } else if (kind == YamlLineKind::Keyed) {
            path.enter(parsed);
            // Lines the path reports as deep are still entered, keeping the nesting right, but are
            // not passed on.
            if (!path.deep()) {
                keyed(path, parsed.value);
            }
        }
    }
    // The result only tells whether some line went over the cap; values already passed to keyed
    // stay in the caller's state, which both callers then drop in favour of tooLong.
    return !lines.tooLong();
}

// The one declaration marks the file unreadable, and its message quotes kLineCap.
FileReading tooLong(std::string_view file) {
    FileReading reading;
    reading.declarations.push_back(unreadable(
        file,
        couldNotRead("file", "a line is longer than " + std::to_string(kLineCap) + " bytes")));
    return reading;
}

// How pubspec.yaml names spine_flutter: a constraint, or a map of a
// version, a path, a git repository (a URL or a map of url and ref), or an
// SDK.
struct PubDependency {
    // Set once the package appears in the section; only a named entry produces a declaration.
    bool named = false;
    // The scalar written after the package key; for a flow map it keeps the whole braced text.
    std::string constraint;
    // True for a block map under the package key or for a flow map; declaration() then ignores
    // constraint.
    bool map = false;
    std::string version;
    std::string path;
    std::string git;
    std::string ref;
    bool sdk = false;

    RuntimeDeclaration declaration() const;
};

// The map forms are checked in a fixed order: path, then git, then sdk, then version. A map naming
// both a path and a version is therefore read as a path dependency.
RuntimeDeclaration PubDependency::declaration() const {
    // Example: "spine_flutter: ^4.2.0" gives readRange("^4.2.0"), and "spine_flutter:" with no
    // value gives readRange("any").
    if (!map) {
        // No constraint at all takes any version.
        return hbk::declaration(kPackage, constraint,
                                readRange(constraint.empty() ? "any" : constraint));
    }
    if (!path.empty()) {
        return hbk::declaration(kPackage, "path: " + path,
                                {std::nullopt, "A path dependency names a folder, not a version."});
    }
    if (!git.empty()) {
        // Example: git url "repo.git" with ref "4.2" gives the reference "repo.git#4.2" for
        // readUnityReference.
        const std::string reference = ref.empty() ? git : git + "#" + ref;
        return hbk::declaration(kPackage, reference, readUnityReference(reference));
    }
    if (sdk) {
        return hbk::declaration(kPackage, "sdk",
                                {std::nullopt, "An SDK dependency names no version."});
    }
    return hbk::declaration(kPackage, version, readRange(version.empty() ? "any" : version));
}

} // namespace

FileReading readPubspecLock(ByteSource& source) {
    std::string dependency;
    std::optional<std::string> version;
    // Only keys exactly three deep under packages/spine_flutter are kept; a later duplicate key
    // overwrites the earlier value.
    const bool read = readYaml(source, [&](const YamlPath& path, const std::string& value) {
        if (path.size() == 3 && path[0] == "packages" && path[1] == kPackage) {
            if (path[2] == "dependency") {
                dependency = value;
            } else if (path[2] == "version") {
                version = value;
            }
        }
    });
    if (!read) {
        return tooLong(kPackage);
    }
    FileReading reading;
    // "direct main", "direct dev", "direct overridden"; a transitive one is
    // not the project's own.
    if (!version || dependency.starts_with("transitive")) {
        return reading;
    }
    // A version that runtimeOfVersion cannot read still yields a declaration, with the text kept
    // and no runtime.
    const std::optional<RuntimeVersion> runtime = runtimeOfVersion(*version);
    reading.declarations.push_back(
        declaration(kPackage, *version,
                    {runtime, runtime ? versionGives(*version, *runtime)
                                      : "The locked version is not a version number."}));
    return reading;
}

FileReading readPubspec(ByteSource& source) {
    // dependencies, dev_dependencies, and the override that wins over both.
    std::array<PubDependency, 3> sections;
    // Key paths arrive in file order, so the package key at depth two is seen before the keys
    // nested under it.
    const bool read = readYaml(source, [&](const YamlPath& path, const std::string& value) {
        if (path.size() < 2 || path[1] != kPackage) {
            return;
        }
        // Example: dev_dependencies/spine_flutter/version picks section 1; a key under any other
        // top-level section gives 3 and is ignored.
        const std::size_t index = path[0] == "dependency_overrides" ? 2
                                  : path[0] == "dev_dependencies"   ? 1
                                  : path[0] == "dependencies"       ? 0
                                                                    : 3;
        if (index == 3) {
            return;
        }
        PubDependency& dependency = sections[index];
        // The package's own line resets the section first, so a second entry in the same section
        // replaces the first rather than merging with it; the nested lines that follow fill the
        // cleared fields.
        if (path.size() == 2) {
            dependency = {};
            dependency.named = true;
            dependency.constraint = value;
            // A flow map such as {version: ^4.2.0} is read field by field through flowField; its
            // git value is taken whole, with no ref.
            dependency.map = value.starts_with('{');
            if (dependency.map) {
                dependency.version = flowField(value, "version");
                dependency.path = flowField(value, "path");
                dependency.git = flowField(value, "git");
                dependency.sdk = !flowField(value, "sdk").empty();
            }
            return;
        }
        // Any nested key marks the entry as a map, even a key not matched below.
        dependency.map = true;
        const std::string& field = path[2];
        if (path.size() == 3 && field == "version") {
            dependency.version = value;
        } else if (path.size() == 3 && field == "path") {
            dependency.path = value;
        } else if (path.size() == 3 && field == "sdk") {
            dependency.sdk = true;
        } else if (field == "git" && (path.size() == 3 || (path.size() == 4 && path[3] == "url"))) {
            dependency.git = value;
        } else if (path.size() == 4 && field == "git" && path[3] == "ref") {
            dependency.ref = value;
        }
    });
    if (!read) {
        return tooLong(kPackage);
    }
    FileReading reading;
    if (sections[2].named) {
        // The override is the one pub takes.
        reading.declarations.push_back(sections[2].declaration());
        return reading;
    }
    // Without an override, a package listed in both dependencies and dev_dependencies gives two
    // declarations, with dependencies first.
    for (const PubDependency& dependency : {sections[0], sections[1]}) {
        if (dependency.named) {
            reading.declarations.push_back(dependency.declaration());
        }
    }
    return reading;
}

} // namespace hbk
