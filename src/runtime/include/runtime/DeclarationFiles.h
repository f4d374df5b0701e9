#pragma once

#include "runtime/Declaration.h"
#include "support/ByteSource.h"

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hbk {

// The kinds of file in which a project declares its Spine runtime.
enum class DeclarationFile {
    UnityManifest,      // Packages/manifest.json
    UnityPackage,       // package.json, read as spine-unity's or spine-csharp's own
    UnityVersionText,   // version.txt of a .unitypackage import
    NpmLock,            // package-lock.json, npm-shrinkwrap.json
    PnpmLock,           // pnpm-lock.yaml
    YarnLock,           // yarn.lock, classic and berry
    NpmManifest,        // package.json, read as an npm project's direct dependencies
    Gradle,             // build.gradle
    GradleKotlin,       // build.gradle.kts
    VersionCatalog,     // gradle/libs.versions.toml
    MavenPom,           // pom.xml
    PubspecLock,        // pubspec.lock
    Pubspec,            // pubspec.yaml
    SpineVersionHeader, // spine/Version.h of spine-c and spine-cpp
    Haxelib,            // haxelib.json
};

// Other files a reader needs, opened by path: only regular files, read in
// bounded amounts like the rest. Nothing when the file cannot be opened.
class ProjectFiles {
public:
    virtual ~ProjectFiles() = default;
    virtual std::unique_ptr<ByteSource> open(const std::filesystem::path& path) = 0;
};

struct FileContext {
    // The folder holding the file, as a path that opens.
    std::filesystem::path folder;
    // Its ancestors, nearest first, as far as the project goes: where
    // gradle.properties and a root project's ext {} are looked for.
    std::vector<std::filesystem::path> above;
    // Nothing means no other file can be opened.
    ProjectFiles* files = nullptr;
};

struct FileReading {
    std::vector<RuntimeDeclaration> declarations;
    // Lockfiles only: the folders, relative to the lockfile's folder with
    // "/" ("" for its own), whose package.json this lockfile speaks for. One
    // that cannot be read still speaks for its own folder: its package.json
    // is not read as if the project had committed no lockfile.
    std::vector<std::string> locks;
};

// The declarations of one file of the given kind. A file with nothing
// relevant gives none; one that is relevant but cannot be read (malformed,
// over its cap) gives one whose runtime is empty and whose message says why.
// Never throws for any content.
FileReading readDeclarations(DeclarationFile kind, ByteSource& content, const FileContext& context);

// The kinds a file is read as, by its name and the name of the folder that
// holds it, compared exactly, as the tools that write them do: manifest.json
// only in Packages, Version.h only in spine, libs.versions.toml only in
// gradle. package.json is read twice, as UnityPackage and as NpmManifest
// (the second only where no lockfile covers its folder); when a folder
// holds both npm-shrinkwrap.json and package-lock.json, npm reads the
// first. None for any other file.
std::span<const DeclarationFile> declarationFilesOf(std::string_view parentFolderName,
                                                    std::string_view fileName);

} // namespace hbk
