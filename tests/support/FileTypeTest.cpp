#include "support/FileType.h"

#include "testsupport/Platform.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hbk {
namespace {

namespace fs = std::filesystem;
using test::kWindows;
using test::TempDir;

struct TypeCase {
    std::string name;
    fs::path path;
    fs::file_type type;
};

// The form Windows takes as it is, without length limit or rewriting.
fs::path verbatim(const fs::path& path) {
    return fs::path(R"(\\?\)" + fs::absolute(path).make_preferred().string());
}

TEST(FileTypeTest, FilesFoldersAndNothing) {
    const TempDir dir;
    const fs::path file = dir.write("folder/hero.json", "{}");
    const fs::path folder = file.parent_path();
    std::vector<TypeCase> cases = {
        {"a file", file, fs::file_type::regular},
        {"a folder", folder, fs::file_type::directory},
        {"a folder with a separator at its end", folder / "", fs::file_type::directory},
        {"nothing", folder / "missing.json", fs::file_type::not_found},
        {"below nothing", folder / "missing/hero.json", fs::file_type::not_found},
    };
    // Only Windows has the verbatim form, so these rows are added there alone.
    if constexpr (kWindows) {
        // The C runtime's own query finds none of these.
        cases.push_back({"a verbatim file", verbatim(file), fs::file_type::regular});
        cases.push_back({"a verbatim folder", verbatim(folder), fs::file_type::directory});
        cases.push_back(
            {"nothing, verbatim", verbatim(folder / "missing.json"), fs::file_type::not_found});
    }
    for (const TypeCase& c : cases) {
        EXPECT_EQ(fileType(c.path), c.type) << c.name;
    }
}

TEST(FileTypeTest, FollowsLinks) {
    if constexpr (kWindows) {
        // Windows builds skip the link cases.
        GTEST_SKIP() << "this build makes no links; the tree tests follow Wine's";
    }
    const TempDir dir;
    const fs::path file = dir.write("folder/hero.json", "{}");
    fs::create_symlink(file, dir.path() / "to-file");
    fs::create_directory_symlink(file.parent_path(), dir.path() / "to-folder");
    // The link's target is never created, so the link dangles.
    fs::create_symlink(dir.path() / "nothing", dir.path() / "dangling");
    // Each row expects the target's type, not a symlink type, so fileType must follow the link.
    const TypeCase cases[] = {
        {"a link to a file", dir.path() / "to-file", fs::file_type::regular},
        {"a link to a folder", dir.path() / "to-folder", fs::file_type::directory},
        {"a link to nothing", dir.path() / "dangling", fs::file_type::not_found},
    };
    for (const TypeCase& c : cases) {
        EXPECT_EQ(fileType(c.path), c.type) << c.name;
    }
}

} // namespace
} // namespace hbk
