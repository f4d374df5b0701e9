#include "data/SkeletonTree.h"

#include "testsupport/Platform.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <system_error>
#include <vector>

namespace hbk {
namespace {

namespace fs = std::filesystem;

// What the walk told, one line each, with paths below the walked folder.
class Recorder final : public TreeVisitor {
public:
    explicit Recorder(fs::path root)
        : root_(std::move(root)) {}
    void file(const fs::path& path, SkeletonName name) override {
        lines.push_back((name == SkeletonName::Json ? "json " : "binary ") + below(path));
    }
    void notAFile(const fs::path& path) override { lines.push_back("not a file " + below(path)); }
    void unreadableFolder(const fs::path& path) override {
        lines.push_back("unreadable " + below(path));
    }
    std::vector<std::string> lines;

private:
    std::string below(const fs::path& path) const {
        return path.lexically_relative(root_).generic_string();
    }
    fs::path root_;
};

std::vector<std::string> walk(const fs::path& folder) {
    Recorder recorder(folder);
    walkSkeletonTree(folder, recorder);
    return recorder.lines;
}

TEST(SkeletonTreeTest, SortsByPathElementByElementAndPicksSkeletonNames) {
    const test::TempDir dir;
    for (const char* name : {"b.json", "a/z.skel", "a.json", "a/b/c.SKEL.BYTES", "a/readme.txt",
                             "Hero.Json", "a-b.json", "images/hero.png", "x.atlas", "empty/"}) {
        if (std::string(name).ends_with('/')) {
            fs::create_directories(dir.path() / name);
        } else {
            dir.write(name, "");
        }
    }
    // "a" comes before "a-b.json" and "a.json" as a folder name: its files
    // first, in the order of the paths.
    EXPECT_EQ(walk(dir.path()), (std::vector<std::string>{
                                    "json Hero.Json", "binary a/b/c.SKEL.BYTES", "binary a/z.skel",
                                    "json a-b.json", "json a.json", "json b.json"}));
}

TEST(SkeletonTreeTest, JoinsTheFolderAsGivenWithThePlatformsSeparator) {
    const test::TempDir dir;
    dir.write("assets/sub/hero.json", "");
    const fs::path folder = dir.path() / "assets";
    Recorder recorder(folder);
    std::vector<fs::path> paths;
    struct Paths final : TreeVisitor {
        std::vector<fs::path>* out;
        void file(const fs::path& path, SkeletonName) override { out->push_back(path); }
        void notAFile(const fs::path&) override {}
        void unreadableFolder(const fs::path&) override {}
    } visitor;
    visitor.out = &paths;
    walkSkeletonTree(folder, visitor);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].native(), (folder / "sub" / "hero.json").native());
}

TEST(SkeletonTreeTest, FollowsLinksToFilesButNotToFolders) {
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
    EXPECT_EQ(walk(dir.path()),
              (std::vector<std::string>{"binary dangling.skel", "json link.json",
                                        "json real/hero.json", "json self.json"}));
}

TEST(SkeletonTreeTest, AFolderThatCannotBeListedIsTold) {
    const test::TempDir dir;
    EXPECT_EQ(walk(dir.path() / "missing"), (std::vector<std::string>{"unreadable ."}));
}

} // namespace
} // namespace hbk
