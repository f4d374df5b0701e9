/*
 * Reads pnpm-lock.yaml line by line, without a full YAML parser, collecting Spine dependency
 * declarations and the workspace folders the lockfile covers. readPnpmLock feeds each keyed line
 * to a PnpmReader, which tracks the key path and handles both the root layout and the importers
 * layout. A document start resets the reader, so only the last document counts. An over-long line,
 * reaching the entry cap, or a missing lockfileVersion turns the whole file into one unreadable
 * declaration.
 */
#include "Declarations.h"
#include "Input.h"
#include "NarrowYaml.h"
#include "NpmPackages.h"
#include "Readers.h"
#include "SmallJson.h"
#include "VersionForms.h"

#include <optional>
#include <string>

namespace hbk {

namespace {

bool isDependencySection(std::string_view key) {
    return key == "dependencies" || key == "devDependencies" || key == "optionalDependencies";
}

// What one YAML document of the lockfile gives; the last document counts.
struct PnpmDocument {
    // Set by a top-level lockfileVersion key; without it the file is reported unreadable.
    bool versioned = false;
    // Once any importers key is seen, locks come from the importer folders rather than the
    // lockfile's own folder.
    bool importers = false;
    std::vector<std::string> locks;
    std::vector<RuntimeDeclaration> declarations;
};

class PnpmReader {
public:
    void line(const YamlLine& line);
    void newDocument() {
        document_ = {};
        path_.clear();
    }
    const PnpmDocument& document() const { return document_; }
    bool tooMany() const { return tooMany_; }

private:
    void dependency(std::string_view folder, std::string_view name, std::string_view version);
    bool keep() {
        // Folders and declarations share one cap; once reached the flag stays set, and
        // readPnpmLock stops reading lines.
        tooMany_ = tooMany_ || document_.locks.size() + document_.declarations.size() >= kEntryCap;
        return !tooMany_;
    }

    YamlPath path_;
    PnpmDocument document_;
    bool tooMany_ = false;
};

void PnpmReader::line(const YamlLine& line) {
    path_.enter(line);
    if (path_.deep()) {
        return;
    }
    const YamlPath& path = path_;
    if (path.size() == 1 && path[0] == "lockfileVersion") {
        document_.versioned = true;
        return;
    }
    // The dependencies of the root (pnpm 5.x and 6.0 without a workspace),
    // or of one importer (a folder of the workspace, "." for its root).
    std::size_t section = 0;
    // Starts as "" (the lockfile's own folder) for the root layout; an importer folder that
    // lockedFolder rejects leaves it without a value, so its dependencies are skipped.
    std::optional<std::string> folder = std::string();
    if (path[0] == "importers") {
        document_.importers = true;
        if (path.size() < 2) {
            return;
        }
        folder = lockedFolder(path[1]);
        // Each importer folder is recorded on its own key line, where the path is exactly two
        // keys.
        if (path.size() == 2 && folder && keep()) {
            document_.locks.push_back(*folder);
        }
        section = 2;
    }
    // Example: importers / packages/app / dependencies / @esotericsoftware/spine-core gives
    // section 2, so path[2] must be a section and path[3] the package.
    if (!folder || path.size() < section + 2 || !isDependencySection(path[section]) ||
        !isSpineNpmPackage(path[section + 1])) {
        return;
    }
    const std::string& name = path[section + 1];
    // A block's specifier line matches neither branch below, so only its version is read.
    if (path.size() == section + 2 && line.value.starts_with('{')) {
        // pnpm 6.0 and on, on one line: {specifier: ^4.2.0, version: 4.2.43}.
        dependency(*folder, name, flowField(line.value, "version"));
    } else if ((path.size() == section + 2 && !line.value.empty()) ||
               (path.size() == section + 3 && path[section + 2] == "version")) {
        // pnpm 5.x: the version itself; 6.0 and on: a block of the
        // specifier and the version.
        dependency(*folder, name, line.value);
    }
}

void PnpmReader::dependency(std::string_view folder, std::string_view name,
                            std::string_view version) {
    if (!keep()) {
        return;
    }
    // npmDeclaration may replace the locked version's reading with the runtime a @pixi-spine name
    // carries.
    RuntimeDeclaration declared = npmDeclaration(name, version, readLockedVersion(version));
    declared.folder = folder;
    document_.declarations.push_back(std::move(declared));
}

} // namespace

FileReading readPnpmLock(ByteSource& source) {
    LineReader lines(source);
    PnpmReader reader;
    YamlLine parsed;
    while (const std::optional<std::string_view> line = lines.next()) {
        switch (parseYamlLine(*line, parsed)) {
        case YamlLineKind::DocumentStart:
            reader.newDocument();
            break;
        case YamlLineKind::Keyed:
            reader.line(parsed);
            break;
        case YamlLineKind::Blank:
        case YamlLineKind::Other:
            break;
        }
        // Stopping at the cap leaves lines unread; this is reported below instead of returning a
        // partial result.
        if (reader.tooMany()) {
            break;
        }
    }
    std::string problem;
    // An over-long line is reported first, then the cap, then a missing version.
    if (lines.tooLong()) {
        problem = "a line is longer than " + std::to_string(kLineCap) + " bytes";
    } else if (reader.tooMany()) {
        problem = "it names more than " + std::to_string(kEntryCap) +
                  " Spine packages or workspace folders";
    } else if (!reader.document().versioned) {
        problem = "it names no lockfileVersion";
    }
    FileReading reading;
    if (!problem.empty()) {
        reading.declarations.push_back(
            unreadable("pnpm-lock.yaml", couldNotRead("lockfile", problem)));
        // The unreadable lockfile still speaks for its own folder (""), so a package.json beside
        // it is not read in its place.
        reading.locks.emplace_back();
        return reading;
    }
    reading.declarations = reader.document().declarations;
    reading.locks =
        reader.document().importers ? reader.document().locks : std::vector<std::string>{""};
    return reading;
}

} // namespace hbk
