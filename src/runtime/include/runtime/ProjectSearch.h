#pragma once

#include "runtime/Declaration.h"
#include "version/RuntimeVersion.h"
#include "walk/TreeWalk.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace hbk {

// A declaration, and the file it stands in as reports print it.
struct FoundDeclaration {
    std::filesystem::path file;
    RuntimeDeclaration declaration;
};

// What the search of a project found.
struct ProjectDeclarations {
    std::vector<FoundDeclaration> declarations;
    // What could not be read, each one sentence naming it: a folder of the
    // project, or a file named like a declaration that is none to read. A
    // declaration there may be missed, which the caller says.
    std::vector<std::string> unread;
};

// Where the project at each path declares the Spine runtime it ships, each
// file read once however often it is reached:
// - above the path, the files of the table at their places in the nearest
//   folder that holds any, up to the repository's root (the nearest folder
//   that holds .git), printed so that they open from the current folder;
// - below it, with the walk of inspect-data, leaving out node_modules and
//   .git, a Unity project's Library, Temp and Logs, and in a nested
//   repository (a submodule, a vendored checkout) everything but a
//   runtime's own files.
// A package.json counts only where no lockfile speaks for its folder, and
// of a lockfile above the path only what its own folder, the path and the
// folders on the way between depend on.
ProjectDeclarations findDeclarations(std::span<const std::filesystem::path> paths);

// findDeclarations, its walks below the paths shared with another walk of
// the same paths, so that each folder is listed once: the walker walks each
// path with the visitor of beside() among its own. The search reads each
// file it wants as soon as the file's folder is listed, and counts it in
// the walk's order.
class SearchBeside {
public:
    // `promised` is told, once and as soon as one is read, of a runtime
    // that the search ends with if it ends with any: a declaration that
    // counts whatever else is found gives it.
    SearchBeside(std::span<const std::filesystem::path> paths,
                 std::function<void(const RuntimeVersion&)> promised);
    ~SearchBeside();
    SearchBeside(const SearchBeside&) = delete;
    SearchBeside& operator=(const SearchBeside&) = delete;

    // For each path in turn: the visitor to walk it with (none when it
    // names no folder, or once the search is finished), and then walked(),
    // told whether the path was walked with that visitor.
    TreeVisitor* beside(std::size_t path);
    void walked(bool withBeside);

    // What findDeclarations gives for the paths, once. Before every path
    // has been walked, the search walks on its own, from the start, and its
    // visitor wants nothing more: for a walker that cannot go on before the
    // search is done.
    ProjectDeclarations finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The runtime the declarations agree on: every one that gives a runtime
// gives the same major.minor, and at least one does.
struct RuntimeAgreement {
    std::optional<RuntimeVersion> runtime;
    // Without a runtime, the sentence that says why: none, unknown ones
    // only, or more than one ("The project declares more than one Spine
    // runtime: 4.1, 4.2.").
    std::string problem;
    // With one: the first file that gives it, how many more declarations
    // give it, and how many give none.
    std::filesystem::path firstFile;
    std::size_t more = 0;
    std::size_t unknown = 0;
};

RuntimeAgreement agreeOn(std::span<const FoundDeclaration> declarations);

} // namespace hbk
