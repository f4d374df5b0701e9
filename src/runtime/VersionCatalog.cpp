/*
 * Reads a Gradle version catalog and reports a declaration for each [libraries] entry whose module
 * is kGroup with one of the two kArtifacts. The file is loaded under a size cap, its line ends
 * normalised and its non-ASCII characters replaced before toml++ parses it. Each library gives a
 * module, written as a "group:artifact:version" string or as a table with module, or group and
 * name. Its version comes inline, from a rich version table, or through version.ref into
 * [versions], and readGradleVersion reads that text.
 */
#include "Declarations.h"
#include "Input.h"
#include "Readers.h"
#include "SmallJson.h"
#include "VersionForms.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <toml++/toml.h>

namespace hbk {

namespace {

constexpr std::string_view kGroup = "com.esotericsoftware.spine";
constexpr std::array<std::string_view, 2> kArtifacts{"spine-libgdx", "spine-android"};

// Gives the node's text when it holds a string; a table, a number or an absent node gives nullopt.
std::optional<std::string> stringIn(const toml::node_view<const toml::node>& node) {
    if (const std::optional<std::string_view> text = node.value<std::string_view>()) {
        return std::string(*text);
    }
    return std::nullopt;
}

// A version as the catalog writes it: a string, or a rich version whose
// strictly, require or prefer counts, in that order.
std::optional<std::string> versionIn(const toml::node_view<const toml::node>& node) {
    if (std::optional<std::string> plain = stringIn(node)) {
        return plain;
    }
    for (const char* rank : {"strictly", "require", "prefer"}) {
        if (std::optional<std::string> rich = stringIn(node[rank])) {
            return rich;
        }
    }
    return std::nullopt;
}

// The text with each character beyond ASCII as U+0500. toml++ 3.3 reaches
// __builtin_unreachable when it asks whether some of them are blanks
// (U+00A1 to U+0499 among them); TOML allows them only in strings and
// comments, where the entries read here have none, and U+0500 is one that
// toml++ classifies safely. Bytes that are not UTF-8 stay, for toml++ to
// refuse.
std::string withSafeCharacters(std::string_view text) {
    std::string safe;
    safe.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto [length, c] = utf8At(text, at);
        // A replaced character always had at least two bytes and becomes two, so the output never
        // outgrows the reserved size.
        if (length > 1) {
            safe += "\xD4\x80";
        } else {
            safe += text[at];
        }
        at += length;
    }
    return safe;
}

// Without a version, the declaration gets an empty version text and a reading with no runtime
// whose message is `missing`.
RuntimeDeclaration declare(std::string_view artifact, const std::optional<std::string>& version,
                           const char* missing) {
    const std::string package = std::string(kGroup) + ":" + std::string(artifact);
    if (!version) {
        return declaration(package, "", {std::nullopt, missing});
    }
    return declaration(package, *version, readGradleVersion(*version));
}

} // namespace

FileReading readVersionCatalog(ByteSource& source) {
    FileReading reading;
    const SmallFile file = readSmallFile(source);
    // Used only to decide whether a parse failure is reported, so a catalog that is not valid TOML
    // and never mentions kGroup yields nothing. `named` labels that report with kArtifacts[1] when
    // the text mentions it anywhere, else with kArtifacts[0].
    const bool relevant = file.text.find(kGroup) != std::string::npos;
    const std::string_view named =
        file.text.find("spine-android") != std::string::npos ? kArtifacts[1] : kArtifacts[0];
    if (file.overCap) {
        reading.declarations.push_back(
            unreadable("libs.versions.toml", couldNotRead("file", overCapProblem())));
        return reading;
    }
    const toml::parse_result parsed = toml::parse(withSafeCharacters(withUnixLineEnds(file.text)));
    if (!parsed) {
        if (relevant) {
            reading.declarations.push_back(
                unreadable(std::string(kGroup) + ":" + std::string(named),
                           couldNotRead("file", "it is not valid TOML")));
        }
        return reading;
    }
    const toml::table& catalog = parsed.table();
    const toml::table* libraries = catalog["libraries"].as_table();
    if (libraries == nullptr) {
        return reading;
    }
    const auto versions = catalog["versions"];
    for (const auto& [alias, entry] : *libraries) {
        const toml::node_view<const toml::node> library(entry);
        std::string module;
        std::optional<std::string> version;
        const char* missing = "The dependency names no version.";
        if (const std::optional<std::string> notation = stringIn(library)) {
            // "group:artifact:version"
            const std::size_t second = notation->find(':', notation->find(':') + 1);
            // For "g:a:4.2.5", module is "g:a" and version "4.2.5". With one colon, second is
            // npos, so module is the whole string and the "names no version" message stays. With
            // no colon, npos + 1 wraps to zero and the module is dropped below.
            module = notation->substr(0, second);
            if (second != std::string::npos) {
                version = notation->substr(second + 1);
            }
        } else if (library.is_table()) {
            if (const std::optional<std::string> moduleName = stringIn(library["module"])) {
                module = *moduleName;
            } else if (const std::optional<std::string> group = stringIn(library["group"])) {
                module = *group + ":" + stringIn(library["name"]).value_or("");
            }
            const auto written = library["version"];
            // A ref to an existing key goes through versionIn, so a rich table under [versions]
            // also works.
            if (const std::optional<std::string> reference = stringIn(written["ref"])) {
                version = versionIn(versions[*reference]);
                missing = "The version.ref names no entry of [versions].";
            } else {
                version = versionIn(written);
            }
        }
        const std::size_t colon = module.find(':');
        // Other groups, modules without a colon, and entries that are neither strings nor tables
        // all end here.
        if (colon == std::string::npos || std::string_view(module).substr(0, colon) != kGroup) {
            continue;
        }
        const std::string_view artifact = std::string_view(module).substr(colon + 1);
        if (std::find(kArtifacts.begin(), kArtifacts.end(), artifact) != kArtifacts.end()) {
            reading.declarations.push_back(declare(artifact, version, missing));
        }
    }
    return reading;
}

} // namespace hbk
