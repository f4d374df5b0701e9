#include "runtime/ProjectSearch.h"

#include "runtime/DeclarationFiles.h"
#include "support/FileIdentity.h"
#include "support/FileType.h"
#include "support/OpenFile.h"
#include "support/PathText.h"
#include "walk/TreeWalk.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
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

// Where the walk below a path sends what it finds: the files to read, each
// with the kinds it is read as and the physical folder that holds it, and
// sentences saying what could not be read.
class Findings {
public:
    virtual ~Findings() = default;
    virtual void found(FoundFile file, std::vector<DeclarationFile> kinds, fs::path folder) = 0;
    virtual void unread(std::string sentence) = 0;
    // A file the walk will come to, told when its folder is listed: it may
    // be read ahead of its turn, as long as it counts in its turn.
    virtual void ahead(const FoundFile& /*file*/, std::span<const DeclarationFile> /*kinds*/,
                       const fs::path& /*folder*/) {}
    // Whether nothing more is wanted.
    virtual bool done() const { return false; }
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

class Search final : public Findings {
public:
    explicit Search(ProjectDeclarations& found)
        : found_(found) {
        std::error_code error;
        current_ = fs::canonical(fs::current_path(error), error);
    }

    // A path searched above and below.
    void path(const fs::path& given);
    // Reads what is above a path, and the path itself when it is a file;
    // the folder to search below it in its physical form, when it is one.
    std::optional<fs::path> start(const fs::path& given);
    void below(const fs::path& given, const fs::path& physical);
    void found(FoundFile file, std::vector<DeclarationFile> kinds, fs::path folder) override;
    void unread(std::string sentence) override { found_.unread.push_back(std::move(sentence)); }
    // A found file read before its turn, kept for found().
    void readAhead(const FoundFile& file, std::span<const DeclarationFile> kinds,
                   const fs::path& folder);
    void finish();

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
};

// The walk below a path, with the folders and files that count.
class Below final : public TreeVisitor {
public:
    // Below the folder of that physical path.
    Below(Findings& findings, fs::path root)
        : findings_(findings)
        , root_(std::move(root)) {}

    void folder(const ListedFolder& folder, std::vector<FolderEntry>& entries) override;
    void leaveFolder() override { levels_.pop_back(); }
    void file(FoundFile file) override;
    void notAFile(const fs::path& path) override {
        findings_.unread(printed(path) + " is not a regular file.");
    }
    void unreadableFolder(const fs::path& path) override {
        findings_.unread("The folder " + printed(path) + " could not be read.");
    }
    bool done() const override { return findings_.done(); }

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

    Findings& findings_;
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
            findings_.ahead(folder.file(entry),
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
    std::vector<DeclarationFile> kinds = kindsOf(levels_.back(), asciiName(file.name, text));
    findings_.found(std::move(file), std::move(kinds), physical());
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

void Search::found(FoundFile file, std::vector<DeclarationFile> kinds, fs::path folder) {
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
    readAhead_.insert_or_assign(file.path, readFile(file.path, folder, false, kinds,
                                                    [&] { return openFound(file).source; }));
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
    std::move(outcome.readings.begin(), outcome.readings.end(), std::back_inserter(readings_));
    if (!outcome.unread.empty()) {
        unread(std::move(outcome.unread));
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

// What the walker's visitor found, on its way to the search's thread.
struct Fed {
    enum class What { File, Ahead, Unread, PathEnd };
    What what = What::File;
    FoundFile file;
    std::vector<DeclarationFile> kinds;
    fs::path folder;
    std::string sentence;
    bool walked = false; // of a PathEnd
};

// The walker's findings, queued for the search: a few at most, since each
// queued file holds its folder open, and a tool run under a low limit of
// descriptors (24, say) must still have them for its walk.
struct SharedSearch::Feed final : public Findings {
    static constexpr std::size_t kQueued = 8;

    explicit Feed(std::span<const fs::path> given)
        : paths(given.begin(), given.end()) {}

    void found(FoundFile file, std::vector<DeclarationFile> kinds, fs::path folder) override {
        push({Fed::What::File, std::move(file), std::move(kinds), std::move(folder), {}, false});
    }
    void ahead(const FoundFile& file, std::span<const DeclarationFile> kinds,
               const fs::path& folder) override {
        push({Fed::What::Ahead, file, {kinds.begin(), kinds.end()}, folder, {}, false});
    }
    void unread(std::string sentence) override {
        push({Fed::What::Unread, {}, {}, {}, std::move(sentence), false});
    }
    bool done() const override { return closed.load(std::memory_order_relaxed); }

    void push(Fed fed) {
        std::unique_lock lock(mutex);
        room.wait(lock, [&] { return closed || queue.size() < kQueued; });
        if (closed) {
            return;
        }
        queue.push_back(std::move(fed));
        ready.notify_one();
    }
    // The next finding; nothing once the feed is closed.
    std::optional<Fed> next() {
        std::unique_lock lock(mutex);
        ready.wait(lock, [&] { return closed || !queue.empty(); });
        if (closed) {
            return std::nullopt;
        }
        Fed fed = std::move(queue.front());
        queue.pop_front();
        room.notify_one();
        return fed;
    }
    void close() {
        {
            const std::lock_guard lock(mutex);
            closed = true;
            queue.clear();
        }
        ready.notify_all();
        room.notify_all();
    }

    std::vector<fs::path> paths;
    std::size_t walkedPaths = 0; // the walker's own
    std::optional<Below> below;  // the walker's, for the path it walks
    std::mutex mutex;
    std::condition_variable ready;
    std::condition_variable room;
    std::deque<Fed> queue;
    std::atomic<bool> closed = false;
};

SharedSearch::SharedSearch(std::span<const fs::path> paths)
    : feed_(std::make_unique<Feed>(paths)) {}

SharedSearch::~SharedSearch() = default;

TreeVisitor* SharedSearch::beside(std::size_t path) {
    std::error_code error;
    const fs::path physical = fs::canonical(feed_->paths.at(path), error);
    if (error || !isFolder(physical)) {
        return nullptr;
    }
    return &feed_->below.emplace(*feed_, physical);
}

void SharedSearch::walked(bool withBeside) {
    feed_->below.reset();
    ++feed_->walkedPaths;
    feed_->push({Fed::What::PathEnd, {}, {}, {}, {}, withBeside});
}

void SharedSearch::walkAlone() {
    if (feed_->walkedPaths < feed_->paths.size()) {
        feed_->close();
    }
}

ProjectDeclarations SharedSearch::run() {
    // However the search ends, the walker is not left waiting for room.
    struct Closing {
        Feed& feed;
        ~Closing() { feed.close(); }
    } closing{*feed_};
    ProjectDeclarations found;
    Search search(found);
    for (const fs::path& path : feed_->paths) {
        const std::optional<fs::path> physical = search.start(path);
        for (;;) {
            std::optional<Fed> fed = feed_->next();
            if (!fed) {
                return findDeclarations(feed_->paths);
            }
            if (fed->what == Fed::What::PathEnd) {
                // A folder the walker did not walk (it changed meanwhile,
                // say) is walked here.
                if (physical && !fed->walked) {
                    search.below(path, *physical);
                }
                break;
            }
            if (!physical) {
                continue;
            }
            if (fed->what == Fed::What::File) {
                search.found(std::move(fed->file), std::move(fed->kinds), std::move(fed->folder));
            } else if (fed->what == Fed::What::Ahead) {
                search.readAhead(fed->file, fed->kinds, fed->folder);
            } else {
                search.unread(std::move(fed->sentence));
            }
        }
    }
    search.finish();
    return found;
}

} // namespace hbk
