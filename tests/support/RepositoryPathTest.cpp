/*
 * Tests RepositoryPaths::text, which turns a path into slash-separated report text. When the path
 * lies under the repository root, the text is relative to that root. Otherwise it is the path as
 * given, with leading "." elements and doubled separators dropped. The root is passed to the
 * constructor, found by ofCurrentFolder (expected to pick the nearest enclosing folder that holds
 * a .git folder or file), or absent in the default object. Platform sections cover drive, share
 * and verbatim forms with case-blind matching on Windows, and byte names on POSIX.
 */
#include "support/RepositoryPath.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace hbk {
namespace {

namespace fs = std::filesystem;

// An input path and the exact text() result it must give.
struct PathCase {
    fs::path path;
    std::string text;
};

// Prints the input path beside each mismatch, so the failing case is named.
void expectTexts(const RepositoryPaths& paths, std::initializer_list<PathCase> cases) {
    for (const PathCase& c : cases) {
        EXPECT_EQ(paths.text(c.path), c.text) << c.path.string();
    }
}

// The current folder, set for the life of the object.
class ScopedCurrentFolder {
public:
    // Saves the current folder before changing it, so the destructor restores it even when an
    // assertion fails inside the scope. Copies are deleted so that restoring happens only once.
    explicit ScopedCurrentFolder(const fs::path& folder)
        : saved_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~ScopedCurrentFolder() { fs::current_path(saved_); }
    ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
    ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

private:
    fs::path saved_;
};

TEST(RepositoryPathTest, RelativeToTheRootOrAsGivenWithoutALeadingDot) {
    const fs::path current = fs::current_path();
    // The root is the absolute current folder, so relative inputs resolve against it, with "." and
    // ".." folded before the root prefix is compared.
    const RepositoryPaths inside(current);
    expectTexts(inside, {
                            {current / "assets" / "hero.json", "assets/hero.json"},
                            {"assets/hero.json", "assets/hero.json"},
                            {"./assets/./hero.json", "assets/hero.json"},
                            {"assets/../ui/x.skel", "ui/x.skel"},
                            {"assets//hero.json", "assets/hero.json"},
                            {current, "."},
                            {"", ""},
                        });
    // With no root nothing is resolved: only leading "." elements and extra separators go, and any
    // ".." stays.
    const RepositoryPaths outside;
    expectTexts(outside, {
                             {"./assets/hero.json", "assets/hero.json"},
                             {".//./assets/hero.json", "assets/hero.json"},
                             {"../other/hero.json", "../other/hero.json"},
                             {"assets/../hero.json", "assets/../hero.json"},
                             {"./", "."},
                             {"", ""},
                         });
    // A folder beside the root whose name begins like it is not in it.
    const RepositoryPaths sub(current / "repo");
    // Paths are compared by whole elements: "repo-2" shares its first letters with "repo" yet
    // comes out as it would with no root.
    EXPECT_EQ(sub.text(current / "repo-2" / "a.json"),
              RepositoryPaths().text(current / "repo-2" / "a.json"));
    EXPECT_EQ(sub.text(current / "repo" / "a.json"), "a.json");
}

TEST(RepositoryPathTest, FindsTheNearestFolderThatHoldsGit) {
    const test::TempDir temp;
    fs::create_directories(temp.path() / "outer" / ".git");
    fs::create_directories(temp.path() / "outer" / "inner" / "sub" / "deeper");
    // A worktree or a submodule holds a .git file.
    temp.write("outer/inner/.git", "gitdir: ../.git/worktrees/inner\n");
    const fs::path inner = temp.path() / "outer" / "inner";
    {
        const ScopedCurrentFolder in(inner / "sub" / "deeper");
        const RepositoryPaths paths = RepositoryPaths::ofCurrentFolder();
        // The root is inner, whose .git is a file. "../x.json" from sub/deeper lands in inner/sub,
        // while going three levels up reaches outer and leaves the path as given.
        expectTexts(paths, {
                               {"../x.json", "sub/x.json"},
                               // Outside the nearest repository: as given.
                               {"../../../a/b.json", "../../../a/b.json"},
                               {inner / "assets" / "hero.json", "assets/hero.json"},
                           });
    }
    {
        const ScopedCurrentFolder in(temp.path() / "outer");
        // From outer, the root is outer even though inner holds its own .git, so the path is
        // relative to outer.
        EXPECT_EQ(RepositoryPaths::ofCurrentFolder().text("inner/a.json"), "inner/a.json");
    }
    {
        // Outside any repository (the temporary folder is in none).
        const ScopedCurrentFolder in(temp.path());
        // With no repository found, ofCurrentFolder gives the same text as the default object.
        EXPECT_EQ(RepositoryPaths::ofCurrentFolder().text("./outer/a.json"), "outer/a.json");
        EXPECT_EQ(RepositoryPaths::ofCurrentFolder().text(temp.path() / "outer" / "a.json"),
                  RepositoryPaths().text(temp.path() / "outer" / "a.json"));
    }
}

#ifdef _WIN32
// Drive letters and names compare without case, either separator and the verbatim and device
// prefixes are accepted, and names come out as UTF-8, with an unpaired surrogate becoming the
// replacement character. Paths outside the root keep their prefix, with slashes instead of
// backslashes.
TEST(RepositoryPathTest, WindowsDrivesSharesAndVerbatimForms) {
    const RepositoryPaths drive(fs::path(L"C:\\Repo"));
    expectTexts(drive, {
                           {L"C:\\Repo\\assets\\hero.json", "assets/hero.json"},
                           // Windows ignores letter case, of the drive too.
                           {L"c:\\REPO\\assets\\hero.json", "assets/hero.json"},
                           {L"C:/Repo/assets/hero.json", "assets/hero.json"},
                           {L"\\\\?\\C:\\Repo\\assets\\hero.json", "assets/hero.json"},
                           {L"\\\\.\\C:\\Repo\\x.skel", "x.skel"},
                           {L"C:\\Repo\\a\\..\\b\\x.json", "b/x.json"},
                           {L"C:\\Repo\\caf\u00e9\\\u0436.json", "caf\xc3\xa9/\xd0\xb6.json"},
                           // An unpaired surrogate, which a Windows name may hold.
                           {L"C:\\Repo\\\xd800.json", "\xef\xbf\xbd.json"},
                           {L"C:\\Repo2\\x.json", "C:/Repo2/x.json"},
                           {L"D:\\Repo\\x.json", "D:/Repo/x.json"},
                           {L"\\\\?\\D:\\Repo\\x.json", "//?/D:/Repo/x.json"},
                           {L"\\\\?\\Volume{1}\\Repo\\x.json", "//?/Volume{1}/Repo/x.json"},
                           {L".\\x.json", "x.json"},
                       });
    // The root given in a verbatim form is the same root.
    EXPECT_EQ(RepositoryPaths(fs::path(L"\\\\?\\c:\\repo")).text(L"C:\\Repo\\x.json"), "x.json");

    // Server and share names also compare without case; another share, or a drive path, stays
    // outside the root.
    const RepositoryPaths share(fs::path(L"\\\\server\\share\\repo"));
    expectTexts(share, {
                           {L"\\\\server\\share\\repo\\x.json", "x.json"},
                           {L"\\\\SERVER\\Share\\Repo\\a\\x.json", "a/x.json"},
                           {L"\\\\?\\UNC\\server\\share\\repo\\x.json", "x.json"},
                           {L"\\\\server\\other\\repo\\x.json", "//server/other/repo/x.json"},
                           {L"C:\\repo\\x.json", "C:/repo/x.json"},
                       });
}
#else
TEST(RepositoryPathTest, PosixNamesAreBytes) {
    // POSIX names are bytes: a byte that is not UTF-8 becomes the replacement character, a
    // backslash is an ordinary character, letter case matters, and "//repo" matches the root
    // "/repo".
    const RepositoryPaths paths(fs::path("/repo"));
    expectTexts(paths, {
                           {"/repo/caf\xe9/x.json", "caf\xef\xbf\xbd/x.json"},
                           {"/repo/a\\b.json", "a\\b.json"},
                           // Letter case tells names apart here.
                           {"/Repo/x.json", "/Repo/x.json"},
                           {"/repo/../repo/x.json", "x.json"},
                           {"//repo/x.json", "x.json"},
                       });
}
#endif

} // namespace
} // namespace hbk
