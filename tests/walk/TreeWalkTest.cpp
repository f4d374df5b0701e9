#include "walk/TreeWalk.h"

#include "testsupport/Platform.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace hbk {
namespace {

namespace fs = std::filesystem;

// What the walk told, one line each, with paths below the walked folder;
// `onFolder` runs once a folder is listed, before anything in it is taken:
// the place where a tree can change under a walk.
class Recorder final : public TreeVisitor {
public:
    explicit Recorder(fs::path root)
        : root_(std::move(root)) {}
    void folder(const ListedFolder& folder, std::vector<FolderEntry>& entries) override {
        if (onFolder) {
            onFolder(below(folder.path()), entries);
        }
    }
    void file(FoundFile file) override {
        const OpenedFile opened = openFound(file);
        const char* outcome = opened.status == FileOpening::Opened     ? "file "
                              : opened.status == FileOpening::NotAFile ? "not a file "
                                                                       : "not opened ";
        lines.push_back(outcome + below(file.path));
    }
    void notAFile(const fs::path& path) override { lines.push_back("not a file " + below(path)); }
    void unreadableFolder(const fs::path& path) override {
        lines.push_back("unreadable " + below(path));
    }
    void leaveFolder() override { lines.emplace_back("leave"); }
    bool done() const override { return lines.size() >= doneAfter; }
    std::vector<std::string> lines;
    std::function<void(const std::string&, std::vector<FolderEntry>&)> onFolder;
    std::size_t doneAfter = SIZE_MAX;

private:
    std::string below(const fs::path& path) const {
        return path.lexically_relative(root_).generic_string();
    }
    fs::path root_;
};

// What the walk told but the leaving of folders.
std::vector<std::string> told(std::vector<std::string> lines) {
    std::erase(lines, "leave");
    return lines;
}

std::vector<std::string> walk(const fs::path& folder) {
    Recorder recorder(folder);
    walkTree(folder, recorder);
    return told(recorder.lines);
}

TEST(TreeWalkTest, SortsByPathElementByElement) {
    const test::TempDir dir;
    for (const char* name : {"b.json", "a/z.skel", "a.json", "a/b/c.bytes", "a-b.json", "empty/"}) {
        if (std::string(name).ends_with('/')) {
            fs::create_directories(dir.path() / name);
        } else {
            dir.write(name, "");
        }
    }
    // "a" comes before "a-b.json" and "a.json" as a folder name: its files
    // first, in the order of the paths.
    EXPECT_EQ(walk(dir.path()),
              (std::vector<std::string>{"file a/b/c.bytes", "file a/z.skel", "file a-b.json",
                                        "file a.json", "file b.json"}));
}

TEST(TreeWalkTest, TheVisitorChoosesWhatIsTaken) {
    const test::TempDir dir;
    dir.write("keep/x.json", "");
    dir.write("skip/y.json", "");
    dir.write("z.txt", "");
    Recorder recorder(dir.path());
    std::vector<std::string> folders;
    recorder.onFolder = [&](const std::string& path, std::vector<FolderEntry>& entries) {
        folders.push_back(path);
        std::erase_if(entries, [](const FolderEntry& e) {
            return e.name == EntryName(fs::path("skip").native()) ||
                   e.name == EntryName(fs::path("z.txt").native());
        });
    };
    walkTree(dir.path(), recorder);
    EXPECT_EQ(folders, (std::vector<std::string>{".", "keep"}));
    EXPECT_EQ(told(recorder.lines), (std::vector<std::string>{"file keep/x.json"}));
}

// Keeps the folders but one, and the files with one ending, telling each
// folder listed as a line of its own.
void keepOnly(Recorder& recorder, std::string ending, std::string folderLeftOut) {
    recorder.onFolder = [&recorder, ending, folderLeftOut](const std::string& path,
                                                           std::vector<FolderEntry>& entries) {
        recorder.lines.push_back("folder " + path);
        std::erase_if(entries, [&](const FolderEntry& entry) {
            const std::string name = fs::path(entry.name).string();
            return entry.type == EntryType::Folder ? name == folderLeftOut
                                                   : !name.ends_with(ending);
        });
    };
}

// One walk for two visitors tells each, in the same order, what it is told
// walking alone: the folders it keeps and their leaving, and its files; and
// a visitor that is done is told nothing more while the other goes on.
TEST(TreeWalkTest, EachOfTwoVisitorsIsToldWhatItKeeps) {
    const test::TempDir dir;
    for (const char* name :
         {"a/x.json", "a/y.skel", "b/c/z.json", "b/w.skel", "v.json", "u.skel"}) {
        dir.write(name, "");
    }
    Recorder jsonAlone(dir.path());
    Recorder skelAlone(dir.path());
    keepOnly(jsonAlone, ".json", "b");
    keepOnly(skelAlone, ".skel", "c");
    walkTree(dir.path(), jsonAlone);
    walkTree(dir.path(), skelAlone);
    EXPECT_EQ(told(jsonAlone.lines),
              (std::vector<std::string>{"folder .", "folder a", "file a/x.json", "file v.json"}));

    Recorder json(dir.path());
    Recorder skel(dir.path());
    keepOnly(json, ".json", "b");
    keepOnly(skel, ".skel", "c");
    TreeVisitor* const both[] = {&json, &skel};
    walkTree(dir.path(), both);
    EXPECT_EQ(json.lines, jsonAlone.lines);
    EXPECT_EQ(skel.lines, skelAlone.lines);

    Recorder stopping(dir.path());
    Recorder going(dir.path());
    keepOnly(stopping, ".json", "");
    keepOnly(going, ".skel", "");
    stopping.doneAfter = 3; // "folder .", "folder a", "file a/x.json"
    TreeVisitor* const oneStops[] = {&stopping, &going};
    walkTree(dir.path(), oneStops);
    EXPECT_EQ(stopping.lines, (std::vector<std::string>{"folder .", "folder a", "file a/x.json"}));
    EXPECT_EQ(told(going.lines),
              (std::vector<std::string>{"folder .", "folder a", "file a/y.skel", "folder b",
                                        "folder b/c", "file b/w.skel", "file u.skel"}));
}

TEST(TreeWalkTest, JoinsTheFolderAsGivenWithThePlatformsSeparator) {
    const test::TempDir dir;
    dir.write("assets/sub/hero.json", "");
    for (const fs::path& folder : {dir.path() / "assets", dir.path() / "assets" / ""}) {
        struct Paths final : TreeVisitor {
            std::vector<fs::path> found;
            void folder(const ListedFolder&, std::vector<FolderEntry>&) override {}
            void file(FoundFile file) override { found.push_back(file.path); }
            void notAFile(const fs::path&) override {}
            void unreadableFolder(const fs::path&) override {}
        } visitor;
        walkTree(folder, visitor);
        ASSERT_EQ(visitor.found.size(), 1u);
        EXPECT_EQ(visitor.found[0].native(), (folder / "sub" / "hero.json").native());
    }
}

TEST(TreeWalkTest, FollowsLinksToFilesButNotToFolders) {
    if (test::kWindows) {
        GTEST_SKIP() << "POSIX links";
    }
    const test::TempDir dir;
    dir.write("real/hero.json", "");
    fs::create_directory_symlink(dir.path() / "real", dir.path() / "linked-folder");
    fs::create_directory_symlink(dir.path(), dir.path() / "real/loop");
    fs::create_symlink(dir.path() / "real/hero.json", dir.path() / "link.json");
    fs::create_symlink(dir.path() / "nothing", dir.path() / "dangling.skel");
    fs::create_symlink(dir.path() / "self.json", dir.path() / "self.json");
    fs::create_symlink("/dev/null", dir.path() / "device.json");
    EXPECT_EQ(walk(dir.path()),
              (std::vector<std::string>{"not opened dangling.skel", "not a file device.json",
                                        "file link.json", "file real/hero.json",
                                        "not opened self.json"}));
}

TEST(TreeWalkTest, AFolderThatCannotBeListedIsTold) {
    const test::TempDir dir;
    EXPECT_EQ(walk(dir.path() / "missing"), (std::vector<std::string>{"unreadable ."}));
}

// The tree changes between the listing of a folder and the taking of its
// entries: a folder becomes a link out of the tree, a file a link to a
// device. Neither link is followed into a folder, nor the device opened.
TEST(TreeWalkTest, ALinkPutInPlaceWhileTheWalkRunsIsNotFollowed) {
    if (test::kWindows) {
        GTEST_SKIP() << "POSIX links";
    }
    const test::TempDir dir;
    dir.write("outside/secret.json", "");
    dir.write("tree/sub/inner.json", "");
    dir.write("tree/zz.json", "");
    const fs::path tree = dir.path() / "tree";
    Recorder recorder(tree);
    recorder.onFolder = [&](const std::string& path, std::vector<FolderEntry>&) {
        if (path == ".") {
            fs::rename(tree / "sub", dir.path() / "moved");
            fs::create_directory_symlink(dir.path() / "outside", tree / "sub");
            fs::remove(tree / "zz.json");
            fs::create_symlink("/dev/null", tree / "zz.json");
        }
    };
    walkTree(tree, recorder);
    EXPECT_EQ(told(recorder.lines),
              (std::vector<std::string>{"unreadable sub", "not a file zz.json"}));
}

TEST(TreeWalkTest, NamesAreTakenExactlyAsListed) {
    // Windows drops the dots and blanks at the end of a name in a path, and
    // takes "con" or "nul" for devices: by handle, none of that happens.
    // Win32 cannot make such names, so the e2e tests make them under Wine.
    if (test::kWindows) {
        GTEST_SKIP() << "made from the host";
    }
    const test::TempDir dir;
    for (const char* name : {"assets/hero.json", "assets./old.json", "blank /x.json", "con.skel",
                             "nul.json", "aux.json", "COM1.json"}) {
        dir.write(name, "{}");
    }
    EXPECT_EQ(walk(dir.path()),
              (std::vector<std::string>{"file COM1.json", "file assets/hero.json",
                                        "file assets./old.json", "file aux.json",
                                        "file blank /x.json", "file con.skel", "file nul.json"}));
}

#ifndef _WIN32
// A tree deeper than the descriptors the process may hold: folders above
// are closed on the way down and opened again on the way back up, where a
// file after each folder's subfolder needs them.
TEST(TreeWalkTest, ATreeDeeperThanTheDescriptorLimitIsWalkedWhole) {
    const test::TempDir dir;
    constexpr int kDepth = 300;
    fs::path folder = dir.path();
    std::vector<std::string> expected;
    std::string below;
    for (int level = 0; level < kDepth; ++level) {
        folder /= "d";
        below += "d/";
        fs::create_directory(folder);
        dir.write(fs::path(below) / "f.json", "");
    }
    for (int level = kDepth; level > 0; --level) {
        expected.push_back("file " + below + "f.json");
        below.resize(below.size() - 2);
    }
    struct rlimit limit {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    const struct rlimit low = {80, limit.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    const std::vector<std::string> lines = walk(dir.path());
    setrlimit(RLIMIT_NOFILE, &limit);
    EXPECT_EQ(lines, expected);
}

// A folder closed to spare descriptors is checked when it is opened again:
// one moved away and replaced meanwhile is reported, not walked.
TEST(TreeWalkTest, AFolderReplacedWhileClosedIsReported) {
    const test::TempDir dir;
    constexpr int kDepth = 100;
    fs::path folder = dir.path();
    for (int level = 0; level < kDepth; ++level) {
        folder /= "d";
    }
    fs::create_directories(folder);
    dir.write("d/z.json", "");
    dir.write("d/d/z.json", "");
    struct rlimit limit {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    const struct rlimit low = {70, limit.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    Recorder recorder(dir.path());
    recorder.onFolder = [&](const std::string& path, std::vector<FolderEntry>&) {
        if (std::count(path.begin(), path.end(), 'd') == kDepth) {
            // d/d is long closed by now: put another folder in its place.
            fs::rename(dir.path() / "d/d", dir.path() / "moved");
            fs::create_directory(dir.path() / "d/d");
        }
    };
    walkTree(dir.path(), recorder);
    setrlimit(RLIMIT_NOFILE, &limit);
    EXPECT_EQ(told(recorder.lines), (std::vector<std::string>{"unreadable d/d", "file d/z.json"}));
}
#endif

} // namespace
} // namespace hbk
