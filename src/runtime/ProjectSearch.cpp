#include "runtime/ProjectSearch.h"

#include "runtime/DeclarationFiles.h"
#include "support/FileIdentity.h"
#include "support/FileType.h"
#include "support/OpenFile.h"
#include "support/PathText.h"
#include "walk/TreeWalk.h"

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace hbk {

namespace fs = std::filesystem;

namespace {

// The table's files at their places relative to a folder: what is looked up
// in the folders above a path, in the order a walk would take them.
constexpr std::array<std::string_view, 14> kPlacesAbove = {"Packages/manifest.json",
                                                           "build.gradle",
                                                           "build.gradle.kts",
                                                           "gradle/libs.versions.toml",
                                                           "npm-shrinkwrap.json",
                                                           "package-lock.json",
                                                           "package.json",
                                                           "pnpm-lock.yaml",
                                                           "pom.xml",
                                                           "pubspec.lock",
                                                           "pubspec.yaml",
                                                           "spine/Version.h",
                                                           "version.txt",
                                                           "yarn.lock"};

// A runtime's own files, the only ones read in a nested repository: the
// lockfiles and build files of its example projects are not the project's.
bool isRuntimesOwn(DeclarationFile kind) {
    return kind == DeclarationFile::SpineVersionHeader ||
           kind == DeclarationFile::UnityVersionText || kind == DeclarationFile::UnityPackage;
}

// The ASCII text of a name: every name of the table is ASCII, so a name
// with any other character is none of them (""). A name of bytes is its own
// text; one of UTF-16 units is copied into `text`.
template <typename Unit>
std::string_view asciiName(const std::basic_string<Unit>& name, std::string& text) {
    const bool ascii = std::all_of(name.begin(), name.end(), [](const Unit unit) {
        const auto code = static_cast<std::make_unsigned_t<Unit>>(unit);
        return code != 0 && code < 0x80;
    });
    if (!ascii) {
        return {};
    }
    if constexpr (std::is_same_v<Unit, char>) {
        return name;
    } else {
        text.assign(name.begin(), name.end());
        return text;
    }
}

std::string asciiName(const fs::path::string_type& name) {
    std::string text;
    return std::string(asciiName(name, text));
}

bool isThere(const fs::path& path) {
    const fs::file_type type = fileType(path);
    return type != fs::file_type::not_found && type != fs::file_type::none;
}

// Whether `inner` is `outer` or below it, both in the same normal form.
bool isWithin(const fs::path& inner, const fs::path& outer) {
    auto at = inner.begin();
    for (const fs::path& element : outer) {
        if (element.empty()) {
            continue; // the empty element after a trailing separator
        }
        if (at == inner.end() || *at != element) {
            return false;
        }
        ++at;
    }
    return true;
}

class OpenedByPath final : public ProjectFiles {
public:
    std::unique_ptr<ByteSource> open(const fs::path& path) override {
        return openFile(path, ReadableFiles::Regular).source;
    }
};

// One file read as one kind.
struct Reading {
    fs::path file;
    // The folder that holds it, in its physical form, and the path given
    // that the file was found for, in the same form.
    fs::path folder;
    fs::path argument;
    bool above = false;
    DeclarationFile kind = DeclarationFile::NpmManifest;
    FileReading reading;
};

// What reading one file came to: a reading for each kind, and the sentence
// that says it could not be read, when it could not.
struct FileOutcome {
    std::vector<Reading> readings;
    std::string unread;
};

class Search {
public:
    // `promised` is told, once, of the runtime that a declaration read
    // gives and that the search ends with, if with any: one that counts
    // whatever else is found.
    explicit Search(ProjectDeclarations& found,
                    std::function<void(const RuntimeVersion&)> promised = {})
        : found_(found)
        , promised_(std::move(promised)) {
        std::error_code error;
        current_ = fs::canonical(fs::current_path(error), error);
    }

    // A path searched above and below.
    void path(const fs::path& given);
    // Reads what is above a path, and the path itself when it is a file;
    // the folder to search below it in its physical form, when it is one.
    std::optional<fs::path> start(const fs::path& given);
    void below(const fs::path& given, const fs::path& physical);
    // A file the walk below a path found, with the kinds it is read as and
    // the physical folder that holds it.
    void found(const FoundFile& file, std::span<const DeclarationFile> kinds,
               const fs::path& folder);
    // A file the walk will come to, told when its folder is listed: read
    // now, while a runtime may still be promised, but counted in its turn.
    void readAhead(const FoundFile& file, std::span<const DeclarationFile> kinds,
                   const fs::path& folder);
    // A sentence saying what could not be read.
    void unread(std::string sentence) { found_.unread.push_back(std::move(sentence)); }
    void finish();
    // The walk below a path wants nothing more.
    void stop() { stopped_ = true; }
    bool stopped() const { return stopped_; }

private:
    void searchAbove(const fs::path& start, bool absolute);
    bool firstTime(const fs::path& file);
    void read(const fs::path& file, const fs::path& folder, bool above,
              std::span<const DeclarationFile> kinds,
              const std::function<std::unique_ptr<ByteSource>()>& open);
    FileOutcome readFile(const fs::path& file, const fs::path& folder, bool above,
                         std::span<const DeclarationFile> kinds,
                         const std::function<std::unique_ptr<ByteSource>()>& open);
    void take(FileOutcome outcome);
    void promiseFrom(const Reading& reading);
    std::vector<fs::path> ancestors(const fs::path& folder) const;
    bool speaksFor(const Reading& lock, const RuntimeDeclaration& declaration) const;

    ProjectDeclarations& found_;
    OpenedByPath files_;
    fs::path current_;
    fs::path argument_;
    std::set<FileIdentity, bool (*)(const FileIdentity&, const FileIdentity&)> seen_{
        [](const FileIdentity& a, const FileIdentity& b) {
            return a.device != b.device ? a.device < b.device : a.file < b.file;
        }};
    std::vector<Reading> readings_;
    std::map<fs::path, FileOutcome> readAhead_;
    std::function<void(const RuntimeVersion&)> promised_;
    bool stopped_ = false;
};

// The walk below a path, with the folders and files that count.
class Below final : public TreeVisitor {
public:
    // Below the folder of that physical path.
    Below(Search& search, fs::path root)
        : search_(search)
        , root_(std::move(root)) {}

    void folder(const ListedFolder& folder, std::vector<FolderEntry>& entries) override;
    void leaveFolder() override { levels_.pop_back(); }
    void file(FoundFile file) override;
    void notAFile(const fs::path& path) override {
        search_.unread(printed(path) + " is not a regular file.");
    }
    void unreadableFolder(const fs::path& path) override {
        search_.unread("The folder " + printed(path) + " could not be read.");
    }
    bool done() const override { return search_.stopped(); }

private:
    struct Level {
        std::string name;
        // The folder's own name, but at the walked folder's level.
        fs::path::string_type native;
        bool nestedRepository = false;
        bool haxelibRepository = false;
    };

    static std::string printed(const fs::path& path) {
        return textFromPath(path).value_or(utf8FromPath(path));
    }
    std::vector<DeclarationFile> kindsOf(const Level& level, std::string_view name) const;
    fs::path physical() const;

    Search& search_;
    fs::path root_;
    std::vector<Level> levels_;
};

void Below::folder(const ListedFolder& folder, std::vector<FolderEntry>& entries) {
    const fs::path& path = folder.path();
    // What the folder holds that changes how it is searched, found in one
    // pass over its entries.
    bool holdsGit = false;
    // Derived, git-ignored and often stale in a Unity project.
    bool unityProject = false;
    // npm reads npm-shrinkwrap.json rather than package-lock.json; pub reads
    // pubspec.yaml only to make the lock.
    bool shrinkwrap = false;
    bool pubspecLock = false;
    std::string text;
    for (const FolderEntry& entry : entries) {
        const std::string_view name = asciiName(entry.name, text);
        holdsGit = holdsGit || name == ".git";
        unityProject =
            unityProject || (name == "ProjectSettings" && entry.type == EntryType::Folder);
        shrinkwrap = shrinkwrap || name == "npm-shrinkwrap.json";
        pubspecLock = pubspecLock || name == "pubspec.lock";
    }
    Level level;
    if (levels_.empty()) {
        level.name = asciiName(root_.filename().native());
    } else {
        level.native = path.filename().native();
        level.name = asciiName(level.native);
        // The path given may hold .git: it is the project's own repository.
        level.nestedRepository = levels_.back().nestedRepository || holdsGit;
        level.haxelibRepository = levels_.back().haxelibRepository;
    }
    level.haxelibRepository = level.haxelibRepository || level.name == ".haxelib";
    std::erase_if(entries, [&](const FolderEntry& entry) {
        const std::string_view name = asciiName(entry.name, text);
        if (entry.type == EntryType::Folder) {
            return name == "node_modules" || name == ".git" ||
                   (unityProject && (name == "Library" || name == "Temp" || name == "Logs"));
        }
        return kindsOf(level, name).empty() || (shrinkwrap && name == "package-lock.json") ||
               (pubspecLock && name == "pubspec.yaml");
    });
    levels_.push_back(std::move(level));
    for (const FolderEntry& entry : entries) {
        if (entry.type == EntryType::File || entry.type == EntryType::Link) {
            search_.readAhead(folder.file(entry),
                              kindsOf(levels_.back(), asciiName(entry.name, text)), physical());
        }
    }
}

// The folder last entered, in its physical form: made when a file there is
// read, which few are.
fs::path Below::physical() const {
    fs::path folder = root_;
    for (auto level = std::next(levels_.begin()); level != levels_.end(); ++level) {
        folder /= level->native;
    }
    return folder;
}

std::vector<DeclarationFile> Below::kindsOf(const Level& level, std::string_view name) const {
    std::vector<DeclarationFile> kinds;
    for (const DeclarationFile kind : declarationFilesOf(level.name, name)) {
        if ((level.nestedRepository && !isRuntimesOwn(kind)) ||
            (kind == DeclarationFile::Haxelib && !level.haxelibRepository)) {
            continue;
        }
        kinds.push_back(kind);
    }
    return kinds;
}

void Below::file(FoundFile file) {
    std::string text;
    search_.found(file, kindsOf(levels_.back(), asciiName(file.name, text)), physical());
}

void Search::path(const fs::path& given) {
    if (const std::optional<fs::path> physical = start(given)) {
        below(given, *physical);
    }
}

std::optional<fs::path> Search::start(const fs::path& given) {
    std::error_code error;
    argument_ = fs::canonical(given, error);
    if (error) {
        unread("The path " + textFromPath(given).value_or(utf8FromPath(given)) +
               " could not be read.");
        return std::nullopt;
    }
    const bool folder = isFolder(argument_);
    // The path's own repository ends the search above it.
    if (!(folder && isThere(argument_ / ".git"))) {
        searchAbove(argument_.parent_path(), given.is_absolute());
    }
    if (folder) {
        return argument_;
    }
    // A file given is read as what its name makes it, if anything.
    read(given, argument_.parent_path(), false,
         declarationFilesOf(asciiName(argument_.parent_path().filename().native()),
                            asciiName(argument_.filename().native())),
         [&] { return openFile(given, ReadableFiles::Regular).source; });
    return std::nullopt;
}

void Search::below(const fs::path& given, const fs::path& physical) {
    Below below(*this, physical);
    walkTree(given, below);
}

// The nearest folder above that holds any of the table's files, and no
// further than the repository's root.
void Search::searchAbove(const fs::path& start, bool absolute) {
    for (fs::path folder = start;; folder = folder.parent_path()) {
        std::vector<fs::path> places;
        for (const std::string_view place : kPlacesAbove) {
            const fs::path file = folder / fs::path(place).make_preferred();
            if (isRegularFile(file)) {
                places.push_back(file);
            }
        }
        for (const fs::path& file : places) {
            const std::string name = asciiName(file.filename().native());
            const std::string parent = asciiName(file.parent_path().filename().native());
            if (name == "package-lock.json" &&
                isRegularFile(file.parent_path() / "npm-shrinkwrap.json")) {
                continue;
            }
            if (name == "pubspec.yaml" && isRegularFile(file.parent_path() / "pubspec.lock")) {
                continue;
            }
            // Printed so that it opens from the current folder.
            fs::path shown = file;
            if (!absolute && !current_.empty()) {
                const fs::path relative = file.lexically_relative(current_);
                shown = relative.empty() ? file : relative;
            }
            read(shown, file.parent_path(), true, declarationFilesOf(parent, name),
                 [&] { return openFile(file, ReadableFiles::Regular).source; });
        }
        if (!places.empty() || isThere(folder / ".git") || folder == folder.parent_path()) {
            return;
        }
    }
}

void Search::found(const FoundFile& file, std::span<const DeclarationFile> kinds,
                   const fs::path& folder) {
    // What was read ahead counts here, in its turn, or not at all.
    auto ahead = readAhead_.extract(file.path);
    if (kinds.empty() || !firstTime(folder / file.path.filename())) {
        return;
    }
    take(ahead ? std::move(ahead.mapped())
               : readFile(file.path, folder, false, kinds, [&] { return openFound(file).source; }));
}

void Search::readAhead(const FoundFile& file, std::span<const DeclarationFile> kinds,
                       const fs::path& folder) {
    // Reading ahead serves a promise only: with none left to make (for
    // detect-runtime, or once made), a file is read in its turn.
    if (!promised_) {
        return;
    }
    // A file read already (above another path, say) will not count in its
    // turn, and must promise nothing.
    const std::optional<FileIdentity> identity = fileIdentity(folder / file.path.filename());
    if (kinds.empty() || (identity && seen_.contains(*identity))) {
        return;
    }
    FileOutcome outcome =
        readFile(file.path, folder, false, kinds, [&] { return openFound(file).source; });
    for (const Reading& reading : outcome.readings) {
        promiseFrom(reading);
    }
    readAhead_.insert_or_assign(file.path, std::move(outcome));
}

bool Search::firstTime(const fs::path& file) {
    const std::optional<FileIdentity> identity = fileIdentity(file);
    return !identity || seen_.insert(*identity).second;
}

void Search::read(const fs::path& file, const fs::path& folder, bool above,
                  std::span<const DeclarationFile> kinds,
                  const std::function<std::unique_ptr<ByteSource>()>& open) {
    if (kinds.empty() || !firstTime(folder / file.filename())) {
        return;
    }
    take(readFile(file, folder, above, kinds, open));
}

FileOutcome Search::readFile(const fs::path& file, const fs::path& folder, bool above,
                             std::span<const DeclarationFile> kinds,
                             const std::function<std::unique_ptr<ByteSource>()>& open) {
    FileOutcome outcome;
    FileContext context{folder, ancestors(folder), &files_};
    for (const DeclarationFile kind : kinds) {
        const std::unique_ptr<ByteSource> source = open();
        if (!source) {
            outcome.unread = "The file " + textFromPath(file).value_or(utf8FromPath(file)) +
                             " could not be read.";
            break;
        }
        outcome.readings.push_back(
            {file, folder, argument_, above, kind, readDeclarations(kind, *source, context)});
    }
    return outcome;
}

void Search::take(FileOutcome outcome) {
    for (Reading& reading : outcome.readings) {
        promiseFrom(reading);
        readings_.push_back(std::move(reading));
    }
    if (!outcome.unread.empty()) {
        unread(std::move(outcome.unread));
    }
}

// A declaration that gives a runtime and counts whatever else is found: of
// any kind but package.json (which a lockfile found later may speak for),
// and spoken for by its file.
void Search::promiseFrom(const Reading& reading) {
    if (!promised_ || reading.kind == DeclarationFile::NpmManifest) {
        return;
    }
    for (const RuntimeDeclaration& declaration : reading.reading.declarations) {
        if (declaration.runtime && speaksFor(reading, declaration)) {
            std::exchange(promised_, {})(*declaration.runtime);
            return;
        }
    }
}

// The folders above one, nearest first, up to the repository's root.
std::vector<fs::path> Search::ancestors(const fs::path& folder) const {
    std::vector<fs::path> above;
    for (fs::path at = folder; at != at.parent_path() && !isThere(at / ".git");) {
        at = at.parent_path();
        above.push_back(at);
    }
    return above;
}

// A lockfile above the path speaks for its own folder's dependencies and
// for those of the folders on the way to the path and below it; the other
// members of its workspace are other projects.
bool Search::speaksFor(const Reading& lock, const RuntimeDeclaration& declaration) const {
    if (!lock.above || declaration.folder.empty()) {
        return true;
    }
    const fs::path member = (lock.folder / fs::path(declaration.folder)).lexically_normal();
    return isWithin(lock.argument, member) || isWithin(member, lock.argument);
}

void Search::finish() {
    // The folders a lockfile speaks for: a package.json there is not read
    // as if the project had committed none.
    std::vector<FileIdentity> locked;
    for (const Reading& reading : readings_) {
        for (const std::string& folder : reading.reading.locks) {
            if (const std::optional<FileIdentity> identity =
                    fileIdentity(reading.folder / fs::path(folder))) {
                locked.push_back(*identity);
            }
        }
    }
    for (Reading& reading : readings_) {
        if (reading.kind == DeclarationFile::NpmManifest) {
            const std::optional<FileIdentity> identity = fileIdentity(reading.folder);
            if (identity && std::find(locked.begin(), locked.end(), *identity) != locked.end()) {
                continue;
            }
        }
        for (RuntimeDeclaration& declaration : reading.reading.declarations) {
            if (speaksFor(reading, declaration)) {
                found_.declarations.push_back({reading.file, std::move(declaration)});
            }
        }
    }
}

std::string runtimesText(std::vector<RuntimeVersion> runtimes) {
    std::sort(runtimes.begin(), runtimes.end(),
              [](const RuntimeVersion& a, const RuntimeVersion& b) {
                  return a.major != b.major ? a.major < b.major : a.minor < b.minor;
              });
    std::string text;
    for (const RuntimeVersion& runtime : runtimes) {
        text += (text.empty() ? "" : ", ") + runtime.toString();
    }
    return text;
}

} // namespace

ProjectDeclarations findDeclarations(std::span<const fs::path> paths) {
    ProjectDeclarations found;
    Search search(found);
    for (const fs::path& path : paths) {
        search.path(path);
    }
    search.finish();
    return found;
}

RuntimeAgreement agreeOn(std::span<const FoundDeclaration> declarations) {
    RuntimeAgreement agreement;
    std::vector<RuntimeVersion> runtimes;
    for (const FoundDeclaration& found : declarations) {
        const std::optional<RuntimeVersion>& runtime = found.declaration.runtime;
        if (!runtime) {
            ++agreement.unknown;
            continue;
        }
        if (runtimes.empty()) {
            agreement.firstFile = found.file;
        } else {
            ++agreement.more;
        }
        if (std::find(runtimes.begin(), runtimes.end(), *runtime) == runtimes.end()) {
            runtimes.push_back(*runtime);
        }
    }
    if (runtimes.size() == 1) {
        agreement.runtime = runtimes.front();
    } else if (runtimes.size() > 1) {
        agreement.problem =
            "The project declares more than one Spine runtime: " + runtimesText(runtimes) + ".";
    } else if (agreement.unknown == 0) {
        agreement.problem = "The project declares no Spine runtime.";
    } else {
        agreement.problem = "The project declares no Spine runtime that fixes a major.minor: " +
                            std::to_string(agreement.unknown) +
                            (agreement.unknown == 1 ? " declaration gives" : " declarations give") +
                            " none.";
    }
    return agreement;
}

struct SearchBeside::State {
    State(std::span<const fs::path> given, std::function<void(const RuntimeVersion&)> promised)
        : paths(given.begin(), given.end())
        , search(found, std::move(promised)) {}

    std::vector<fs::path> paths;
    ProjectDeclarations found;
    Search search;
    // The paths walked so far, and for the one being walked, its folder in
    // physical form and the search's visitor.
    std::size_t walked = 0;
    std::optional<fs::path> physical;
    std::optional<Below> below;
};

SearchBeside::SearchBeside(std::span<const fs::path> paths,
                           std::function<void(const RuntimeVersion&)> promised)
    : state_(std::make_unique<State>(paths, std::move(promised))) {}

SearchBeside::~SearchBeside() = default;

TreeVisitor* SearchBeside::beside(std::size_t path) {
    State& state = *state_;
    if (state.search.stopped()) {
        return nullptr;
    }
    state.physical = state.search.start(state.paths.at(path));
    if (!state.physical) {
        return nullptr;
    }
    return &state.below.emplace(state.search, *state.physical);
}

void SearchBeside::walked(bool withBeside) {
    State& state = *state_;
    state.below.reset();
    if (state.search.stopped()) {
        return;
    }
    // A folder the walker did not walk (it changed meanwhile, say) is
    // walked here.
    if (state.physical && !withBeside) {
        state.search.below(state.paths.at(state.walked), *state.physical);
    }
    ++state.walked;
}

ProjectDeclarations SearchBeside::finish() {
    State& state = *state_;
    state.search.stop();
    if (state.walked < state.paths.size()) {
        return findDeclarations(state.paths);
    }
    state.search.finish();
    return std::move(state.found);
}

} // namespace hbk
