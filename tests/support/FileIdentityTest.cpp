/*
 * Tests that isSameFile and fileIdentity compare files by their identity on disk rather than by
 * the spelling of their paths. They use a temporary tree that includes a hard link.
 */
#include "support/FileIdentity.h"

#include "testsupport/Platform.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

namespace hbk {
namespace {

namespace fs = std::filesystem;
using test::kWindows;
using test::TempDir;

TEST(IsSameFileTest, ComparesIdentityNotSpelling) {
    const TempDir dir;
    const fs::path file = dir.write("a/file", "");
    dir.write("a/other", "");
    // A hard link shares the file's identity, so it must compare as the same file.
    fs::create_hard_link(file, dir.path() / "a/link");
    const fs::path base = dir.path();
    struct Case {
        const char* name;
        fs::path first;
        fs::path second;
        bool same;
    };
    // Letter case is a different spelling only on Windows, which ignores case by default;
    // elsewhere that row repeats the same spelling. Two missing paths are never the same, even
    // when spelled alike.
    const Case cases[] = {
        {"the same path", file, file, true},
        {"dots", file, base / "a/./../a/file", true},
        {"letter case", file, base / (kWindows ? "A/FILE" : "a/file"), true},
        {"a hard link", file, base / "a/link", true},
        {"a folder and its file", base / "a", file, false},
        {"another file", file, base / "a/other", false},
        {"a missing file", file, base / "a/missing", false},
        {"nothing to compare", base / "missing", base / "missing", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isSameFile(c.first, c.second), c.same) << c.name;
    }
}

TEST(FileIdentityTest, TellsFoldersApart) {
    const TempDir dir;
    fs::create_directories(dir.path() / "a/b");
    EXPECT_EQ(fileIdentity(dir.path() / "a"), fileIdentity(dir.path() / "a/b/.."));
    EXPECT_NE(fileIdentity(dir.path() / "a"), fileIdentity(dir.path() / "a/b"));
    // A path that does not exist has no identity at all.
    EXPECT_EQ(fileIdentity(dir.path() / "missing"), std::nullopt);
}

} // namespace
} // namespace hbk
