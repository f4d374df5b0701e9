/*
 * Finds the spine-unity and spine-csharp packages in Unity projects and turns them into
 * RuntimeDeclarations. readUnityManifest looks up each of the two names in a manifest's
 * dependencies. A file: value has its folder's package.json read through unityPackageDeclaration,
 * the same path readUnityPackage uses for a package.json given directly; any other value goes to
 * readUnityReference. readUnityVersionText takes the first X.Y after a fixed opening sentence.
 */
#include "Declarations.h"
#include "Input.h"
#include "Readers.h"
#include "SmallJson.h"
#include "VersionForms.h"

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>
#include <string>

namespace hbk {

namespace {

// Searched in this order, so spine-unity wins when a broken file mentions both;
// readUnityVersionText declares under the first.
constexpr std::array<std::string_view, 2> kUnityPackages{"com.esotericsoftware.spine.spine-unity",
                                                         "com.esotericsoftware.spine.spine-csharp"};
constexpr std::string_view kVersionTextOpening =
    "This Spine-Unity runtime works with data exported from Spine Editor version";

// The first of the packages a text names, when it names one.
std::string_view unityPackageNamedIn(std::string_view text) {
    for (const std::string_view name : kUnityPackages) {
        if (text.find(name) != std::string_view::npos) {
            return name;
        }
    }
    return {};
}

// The package's own package.json: its version, when its name is one of the
// two; nothing for another package.
std::optional<RuntimeDeclaration> unityPackageDeclaration(ByteSource& source) {
    nlohmann::json document;
    const SmallJson json = readSmallJson(source, document);
    // A file that cannot be parsed is reported only when its raw text mentions one of the names,
    // and under that name.
    if (!json.problem.empty()) {
        const std::string_view named = unityPackageNamedIn(json.text);
        if (named.empty()) {
            return std::nullopt;
        }
        return unreadable(named, couldNotRead("package.json", json.problem));
    }
    const std::string* name = stringAt(document, "name");
    // The name must equal one of the two exactly; a package.json for anything else gives nothing.
    if (name == nullptr ||
        std::find(kUnityPackages.begin(), kUnityPackages.end(), *name) == kUnityPackages.end()) {
        return std::nullopt;
    }
    const std::string* version = stringAt(document, "version");
    if (version == nullptr) {
        return declaration(*name, "", {std::nullopt, "The package names no version."});
    }
    const std::optional<RuntimeVersion> runtime = runtimeOfVersion(*version);
    return declaration(*name, *version,
                       {runtime, runtime ? versionGives(*version, *runtime)
                                         : "The package's version is not a version number."});
}

// A file: reference: the package in that folder, relative to Packages/.
RuntimeReading readUnityFolder(std::string_view folder, const FileContext& context) {
    // A .tgz reference is answered without opening anything.
    if (folder.ends_with(".tgz")) {
        return {std::nullopt, "A tarball package is not read, so its runtime is unknown."};
    }
    std::unique_ptr<ByteSource> package;
    // Without context.files nothing is opened, and the reading says the folder holds no
    // package.json.
    if (context.files != nullptr) {
        // The manifest's text is UTF-8, on Windows too, where a narrow path
        // would be read in the code page.
        std::filesystem::path below;
        try {
            // std::u8string takes the bytes as UTF-8; a failed conversion ends in the same
            // could-not-open message.
            below = std::filesystem::path(std::u8string(folder.begin(), folder.end()));
        } catch (const std::exception&) {
            below.clear(); // not UTF-8: no folder it could name
        }
        // Under std::filesystem's operator/, an absolute folder replaces context.folder instead of
        // being joined to it.
        if (!below.empty()) {
            package = context.files->open(context.folder / below / "package.json");
        }
    }
    if (!package) {
        return {std::nullopt, "The folder named by file: holds no package.json that could be "
                              "opened."};
    }
    // A broken package.json that names a package comes back as an unreadable declaration with no
    // runtime, and its message is passed on below.
    const std::optional<RuntimeDeclaration> found = unityPackageDeclaration(*package);
    if (!found) {
        return {std::nullopt, "The folder named by file: holds another package."};
    }
    if (!found->runtime) {
        return {std::nullopt, found->message};
    }
    // Example: a folder holding spine-unity at version 4.2.10 gives a message quoting 4.2.10 and
    // the runtime runtimeOfVersion made of it.
    return {found->runtime, "The package in the file: folder has the version " + found->declared +
                                ", which gives the runtime " + found->runtime->toString() + "."};
}

} // namespace

FileReading readUnityManifest(ByteSource& source, const FileContext& context) {
    FileReading reading;
    nlohmann::json document;
    const SmallJson json = readSmallJson(source, document);
    // Broken JSON is reported when it names a package, or, when over the cap, under manifest.json
    // even without one; any other broken manifest gives nothing.
    if (!json.problem.empty()) {
        const std::string_view named = unityPackageNamedIn(json.text);
        if (!named.empty() || json.overCap) {
            reading.declarations.push_back(unreadable(named.empty() ? "manifest.json" : named,
                                                      couldNotRead("manifest", json.problem)));
        }
        return reading;
    }
    // A top-level array or scalar is treated as having no dependencies.
    const auto dependencies = document.is_object() ? document.find("dependencies") : document.end();
    if (dependencies == document.end() || !dependencies->is_object()) {
        return reading;
    }
    // Each name is looked up on its own, so a manifest with both gives two declarations,
    // spine-unity first.
    for (const std::string_view name : kUnityPackages) {
        const auto found = dependencies->find(name);
        if (found == dependencies->end()) {
            continue;
        }
        if (!found->is_string()) {
            reading.declarations.push_back(
                declaration(name, "", {std::nullopt, "The dependency's value is not a string."}));
            continue;
        }
        // Example: "file:../spine-unity" reads the folder "../spine-unity"; a version or git URL
        // goes to readUnityReference.
        const auto& value = found->get_ref<const std::string&>();
        constexpr std::string_view file = "file:";
        reading.declarations.push_back(
            declaration(name, value,
                        std::string_view(value).starts_with(file)
                            ? readUnityFolder(std::string_view(value).substr(file.size()), context)
                            : readUnityReference(value)));
    }
    return reading;
}

FileReading readUnityPackage(ByteSource& source) {
    FileReading reading;
    if (std::optional<RuntimeDeclaration> found = unityPackageDeclaration(source)) {
        reading.declarations.push_back(std::move(*found));
    }
    return reading;
}

FileReading readUnityVersionText(ByteSource& source) {
    FileReading reading;
    // The opening sentence and the version after it stand in the first line;
    // the rest of a long file need not be read.
    const SmallFile head = readSmallFile(source, 4096);
    std::string_view rest(head.text);
    // find_first_not_of gives npos for all-blank text, and min then clears the whole view.
    rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(" \t\r\n")));
    if (!rest.starts_with(kVersionTextOpening)) {
        return reading;
    }
    rest.remove_prefix(kVersionTextOpening.size());
    // The declaration is made under spine-unity's package name.
    const std::string_view package = kUnityPackages[0];
    // The first X.Y after the opening: "version: 4.2.xx", "version 4.3.74 and newer".
    for (std::size_t at = rest.find_first_of("0123456789"); at != std::string_view::npos;
         at = rest.find_first_of("0123456789", at + 1)) {
        // A word runs from the digit to whitespace, a comma or a semicolon, or to the end of the
        // text read.
        const std::size_t end = std::min(rest.size(), rest.find_first_of(" \t\r\n,;", at));
        std::string_view word = rest.substr(at, end - at);
        // Trailing dots are dropped, so a sentence ending in "4.2." still gives 4.2.
        while (word.ends_with('.')) {
            word.remove_suffix(1);
        }
        const std::size_t dot = word.find('.');
        const std::size_t majorEnd = word.find_first_not_of("0123456789");
        const std::size_t minorEnd = word.find_first_not_of("0123456789", dot + 1);
        // A word qualifies when digits run up to its first dot and at least one digit follows. For
        // "4.2.xx", dot is 1 and minorEnd is 3, so "4.2" is parsed; "4" and "4.x" are skipped.
        if (dot != std::string_view::npos && majorEnd == dot && minorEnd != dot + 1) {
            if (const std::optional<RuntimeVersion> runtime =
                    parseRuntimeVersion(word.substr(0, minorEnd))) {
                reading.declarations.push_back(
                    declaration(package, word, {runtime, versionGives(word, *runtime)}));
                return reading;
            }
        }
        // The search resumes after the word, so digits inside a rejected word such as "4a.2" are
        // not tried again.
        at = end;
        // When the word reached the end of the text, nothing is left to search.
        if (at == rest.size()) {
            break;
        }
    }
    // Reached when no word after the opening qualifies and parses.
    reading.declarations.push_back(
        declaration(package, "", {std::nullopt, "The file names no Spine Editor version."}));
    return reading;
}

} // namespace hbk
