/*
 * Reads a package.json and turns each dependency on a Spine runtime package in its dependencies,
 * devDependencies and optionalDependencies into a declaration. The text is parsed by readSmallJson
 * into a nlohmann document. An "npm:" alias is resolved to the package it names before the name is
 * tested, and only its range is read.
 */
#include "Declarations.h"
#include "NpmPackages.h"
#include "Readers.h"
#include "SmallJson.h"
#include "VersionForms.h"

#include <array>
#include <string>

namespace hbk {

namespace {

constexpr std::array<std::string_view, 3> kSections{"dependencies", "devDependencies",
                                                    "optionalDependencies"};

// A plain substring test on the raw text, used only after parsing failed, so it can match inside
// any key or string.
bool mentionsSpinePackage(std::string_view text) {
    return text.find("@esotericsoftware/spine-") != std::string_view::npos ||
           text.find("@pixi-spine/") != std::string_view::npos;
}

} // namespace

FileReading readNpmManifest(ByteSource& source) {
    FileReading reading;
    nlohmann::json document;
    const SmallJson json = readSmallJson(source, document);
    if (!json.problem.empty()) {
        // Over-cap text is reported whatever it holds; other broken text is reported only when it
        // mentions a Spine package, so an unrelated broken manifest yields nothing.
        if (json.overCap || mentionsSpinePackage(json.text)) {
            reading.declarations.push_back(
                unreadable("package.json", couldNotRead("file", json.problem)));
        }
        return reading;
    }
    // A top-level array or scalar has no sections; the result is empty, with no problem reported.
    if (!document.is_object()) {
        return reading;
    }
    for (const std::string_view section : kSections) {
        const auto dependencies = document.find(section);
        if (dependencies == document.end() || !dependencies->is_object()) {
            continue;
        }
        for (const auto& [key, value] : dependencies->items()) {
            const std::string* range =
                value.is_string() ? value.get_ptr<const std::string*>() : nullptr;
            // Example: "my-spine": "npm:@esotericsoftware/spine-core@^4.2.0" is tested as
            // "@esotericsoftware/spine-core", and "^4.2.0" is read; the key is ignored.
            const std::optional<NpmAlias> alias =
                range != nullptr ? npmAlias(*range) : std::nullopt;
            const std::string_view name = alias ? alias->name : std::string_view(key);
            if (!isSpineNpmPackage(name)) {
                continue;
            }
            // A non-string value still declares the package, with no runtime unless its name
            // carries X.Y.
            if (range == nullptr) {
                reading.declarations.push_back(npmDeclaration(
                    name, "", {std::nullopt, "The dependency's value is not a string."}));
                continue;
            }
            reading.declarations.push_back(
                npmDeclaration(name, *range, readRange(alias ? alias->range : *range)));
        }
    }
    return reading;
}

} // namespace hbk
