/*
 * Maps a file, by its own name and its parent folder's name, to the kinds of declaration file it
 * may be. It reads a file of a given kind by handing it to that kind's reader. A caller asks
 * declarationFilesOf which kinds apply, then calls readDeclarations once for each kind. Only the
 * Unity manifest and Gradle readers get the FileContext, and the two Gradle kinds share one reader
 * that differs by its Kotlin flag.
 */
#include "runtime/DeclarationFiles.h"

#include "Readers.h"

#include <array>

namespace hbk {

FileReading readDeclarations(DeclarationFile kind, ByteSource& content,
                             const FileContext& context) {
    switch (kind) {
    case DeclarationFile::UnityManifest:
        return readUnityManifest(content, context);
    case DeclarationFile::UnityPackage:
        return readUnityPackage(content);
    case DeclarationFile::UnityVersionText:
        return readUnityVersionText(content);
    case DeclarationFile::NpmLock:
        return readNpmLock(content);
    case DeclarationFile::PnpmLock:
        return readPnpmLock(content);
    case DeclarationFile::YarnLock:
        return readYarnLock(content);
    case DeclarationFile::NpmManifest:
        return readNpmManifest(content);
    case DeclarationFile::Gradle:
        return readGradle(content, context, false);
    case DeclarationFile::GradleKotlin:
        return readGradle(content, context, true);
    case DeclarationFile::VersionCatalog:
        return readVersionCatalog(content);
    case DeclarationFile::MavenPom:
        return readMavenPom(content);
    case DeclarationFile::PubspecLock:
        return readPubspecLock(content);
    case DeclarationFile::Pubspec:
        return readPubspec(content);
    case DeclarationFile::SpineVersionHeader:
        return readSpineVersionHeader(content);
    case DeclarationFile::Haxelib:
        return readHaxelib(content);
    }
    // Reached only for a value outside the listed kinds; it gives an empty reading.
    return {};
}

std::span<const DeclarationFile> declarationFilesOf(std::string_view parentFolderName,
                                                    std::string_view fileName) {
    // One row holds the exact file name, the parent folder it requires, and how many of the
    // entries in kinds apply.
    struct Rule {
        std::string_view file;
        std::string_view folder; // "" for any
        std::array<DeclarationFile, 2> kinds;
        std::size_t count;
    };
    using enum DeclarationFile;
    static constexpr std::array<Rule, 15> rules{{
        {"manifest.json", "Packages", {UnityManifest}, 1},
        {"package.json", "", {UnityPackage, NpmManifest}, 2},
        {"version.txt", "", {UnityVersionText}, 1},
        {"npm-shrinkwrap.json", "", {NpmLock}, 1},
        {"package-lock.json", "", {NpmLock}, 1},
        {"pnpm-lock.yaml", "", {PnpmLock}, 1},
        {"yarn.lock", "", {YarnLock}, 1},
        {"build.gradle", "", {Gradle}, 1},
        {"build.gradle.kts", "", {GradleKotlin}, 1},
        {"libs.versions.toml", "gradle", {VersionCatalog}, 1},
        {"pom.xml", "", {MavenPom}, 1},
        {"pubspec.lock", "", {PubspecLock}, 1},
        {"pubspec.yaml", "", {Pubspec}, 1},
        {"Version.h", "spine", {SpineVersionHeader}, 1},
        {"haxelib.json", "", {Haxelib}, 1},
    }};
    // Names compare exactly, case included, and the first matching row wins. manifest.json counts
    // only directly inside Packages, libs.versions.toml only inside gradle, and Version.h only
    // inside spine.
    for (const Rule& rule : rules) {
        if (rule.file == fileName && (rule.folder.empty() || rule.folder == parentFolderName)) {
            // The span points into the static table, so it stays valid after the call.
            // package.json gives two kinds, so it is read both as a Unity package and as an npm
            // manifest.
            return {rule.kinds.data(), rule.count};
        }
    }
    // When no row matches, the span is empty and the file is not read.
    return {};
}

} // namespace hbk
