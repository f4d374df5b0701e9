/*
 * Reads two small files for a Spine runtime version: the C header spine/Version.h, whose version
 * comes from two #define lines, and a haxelib.json naming spine-haxe. The header always gives one
 * declaration; the haxelib reader gives one only when the file is about spine-haxe.
 */
#include "Declarations.h"
#include "Input.h"
#include "Readers.h"
#include "SmallJson.h"
#include "VersionForms.h"

#include <optional>
#include <string>

namespace hbk {

namespace {

constexpr std::string_view kHeader = "spine/Version.h";
constexpr std::string_view kHaxe = "spine-haxe";

// The value of `#define <name> <value>` on a line, or nothing.
std::optional<std::string_view> macroValue(std::string_view line, std::string_view name) {
    line = trimmed(line);
    if (!line.starts_with('#')) {
        return std::nullopt;
    }
    line = trimmed(line.substr(1));
    constexpr std::string_view define = "define";
    if (!line.starts_with(define)) {
        return std::nullopt;
    }
    line = line.substr(define.size());
    // define must be followed by whitespace, so a line such as "#defines" is not taken.
    if (line.empty() || (line[0] != ' ' && line[0] != '\t')) {
        return std::nullopt;
    }
    line = trimmed(line);
    // The name must be followed by whitespace, so SPINE_MAJOR_VERSION does not match
    // SPINE_MAJOR_VERSION_X, and a bare define with no value is skipped.
    if (!line.starts_with(name) || line.size() == name.size() ||
        (line[name.size()] != ' ' && line[name.size()] != '\t')) {
        return std::nullopt;
    }
    line = trimmed(line.substr(name.size()));
    // The value stops at whitespace or '/', dropping a trailing comment: "#define
    // SPINE_MAJOR_VERSION 4 // x" gives "4".
    return line.substr(0, line.find_first_of(" \t/"));
}

} // namespace

FileReading readSpineVersionHeader(ByteSource& source) {
    FileReading reading;
    const SmallFile file = readSmallFile(source);
    if (file.overCap) {
        reading.declarations.push_back(unreadable(kHeader, couldNotRead("file", overCapProblem())));
        return reading;
    }
    std::optional<std::string_view> major;
    std::optional<std::string_view> minor;
    // When a macro is defined twice, the last definition wins; the views point into file.text,
    // which outlives them.
    forEachLine(file.text, [&](std::string_view line) {
        if (const std::optional<std::string_view> value = macroValue(line, "SPINE_MAJOR_VERSION")) {
            major = value;
        } else if (const std::optional<std::string_view> other =
                       macroValue(line, "SPINE_MINOR_VERSION")) {
            minor = other;
        }
    });
    if (!major || !minor) {
        reading.declarations.push_back(declaration(
            kHeader, "",
            {std::nullopt,
             "The header does not define SPINE_MAJOR_VERSION and SPINE_MINOR_VERSION."}));
        return reading;
    }
    // Example: major 4 and minor 2 give "4.2", handed to parseRuntimeVersion.
    const std::string declared = std::string(*major) + "." + std::string(*minor);
    const std::optional<RuntimeVersion> runtime = parseRuntimeVersion(declared);
    reading.declarations.push_back(declaration(
        kHeader, declared,
        {runtime, runtime ? "SPINE_MAJOR_VERSION and SPINE_MINOR_VERSION give the runtime " +
                                runtime->toString() + "."
                          : "SPINE_MAJOR_VERSION and SPINE_MINOR_VERSION are not numbers."}));
    return reading;
}

FileReading readHaxelib(ByteSource& source) {
    FileReading reading;
    nlohmann::json document;
    const SmallJson json = readSmallJson(source, document);
    if (!json.problem.empty()) {
        // Broken or oversized JSON is reported only when its text holds the quoted name, so other
        // haxelib.json files give nothing.
        if (json.text.find("\"spine-haxe\"") != std::string::npos) {
            reading.declarations.push_back(unreadable(kHaxe, couldNotRead("file", json.problem)));
        }
        return reading;
    }
    const std::string* name = stringAt(document, "name");
    // A file for any other library gives no declaration.
    if (name == nullptr || *name != kHaxe) {
        return reading;
    }
    const std::string* version = stringAt(document, "version");
    if (version == nullptr) {
        reading.declarations.push_back(
            declaration(kHaxe, "", {std::nullopt, "The package names no version."}));
        return reading;
    }
    const std::optional<RuntimeVersion> runtime = runtimeOfVersion(*version);
    reading.declarations.push_back(
        declaration(kHaxe, *version,
                    {runtime, runtime ? versionGives(*version, *runtime)
                                      : "The package's version is not a version number."}));
    return reading;
}

} // namespace hbk
