/*
 * Checks how Spine installations are found and how a path a user gives is turned into the program
 * to run. Each platform's conventions table names which files inside a folder count as the
 * executable, and which locations under which roots to search. resolveExecutable and
 * findInstallations take a table explicitly, so every table is tested on every host. The roots
 * come from a lookup that the tests supply through rootsIn or through the environment. The path
 * helpers isAbsolutePath, normalizePath, argumentPath and withExtensionInstead are checked against
 * the host's own path rules.
 */
#include "discovery/SpineLocator.h"

#include "support/PathForm.h"
#include "testsupport/Environment.h"
#include "testsupport/Platform.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace hbk {
namespace {

namespace fs = std::filesystem;
using test::ScopedCurrentDirectory;
using test::ScopedEnvironment;
using test::TempDir;

using test::kWindows;

// What resolveExecutable must answer: the canonical form of a file below
// the folder, or nothing.
std::optional<fs::path> canonical(const TempDir& dir, const char* relative) {
    // fs::canonical throws on a missing path, so this is called only for files the test wrote. The
    // optional lets it compare directly with resolve's result.
    return fs::canonical(dir.path() / relative);
}

// The Windows table's rules, on every platform: file names are only names.
class ResolveExecutableTest : public testing::Test {
protected:
    std::optional<fs::path> resolve(const fs::path& path) const {
        // Fixes the table to kWindowsConventions, so Spine.com and Spine.exe carry the same
        // meaning on every host.
        return resolveExecutable(path, kWindowsConventions);
    }
    TempDir dir;
};

TEST_F(ResolveExecutableTest, FolderGivesItsSpineCom) {
    dir.write("Spine/Spine.com", "");
    dir.write("Spine/Spine.exe", "");
    // A folder resolves to the Spine.com directly inside it; a Spine.exe beside it does not change
    // that.
    EXPECT_EQ(resolve(dir.path() / "Spine"), canonical(dir, "Spine/Spine.com"));
    // Checked on its own that the result is absolute, not only through equality.
    EXPECT_TRUE(resolve(dir.path() / "Spine")->is_absolute());
}

TEST_F(ResolveExecutableTest, FolderOnlyHoldingSpineExeGivesNothing) {
    dir.write("Spine/Spine.exe", "");
    dir.write("Spine/bin/Spine.com", "");
    // Only a Spine.com directly in the folder counts: neither a Spine.exe nor a Spine.com one
    // level down is taken.
    EXPECT_EQ(resolve(dir.path() / "Spine"), std::nullopt);
}

// The .app ending has no special meaning in the Windows table.
TEST_F(ResolveExecutableTest, AppFolderIsAnyFolder) {
    dir.write("Spine.app/Spine.com", "");
    EXPECT_EQ(resolve(dir.path() / "Spine.app"), canonical(dir, "Spine.app/Spine.com"));
}

TEST_F(ResolveExecutableTest, FolderEndingInASeparator) {
    dir.write("Spine/Spine.com", "");
    const std::string folder = (dir.path() / "Spine").string() + (kWindows ? "\\" : "/");
    // A trailing separator must not stop the folder from being found.
    EXPECT_EQ(resolve(folder), canonical(dir, "Spine/Spine.com"));
}

TEST_F(ResolveExecutableTest, FolderNamedSpineComInsideIsNoExecutable) {
    fs::create_directories(dir.path() / "Spine/Spine.com");
    // A folder named Spine.com is passed over, since only a regular file resolves.
    EXPECT_EQ(resolve(dir.path() / "Spine"), std::nullopt);
}

// a has a Spine.com file, b has none, and c has a folder of that name; only a regular-file sibling
// replaces the .exe.
TEST_F(ResolveExecutableTest, ExeGivesWayToItsComSibling) {
    dir.write("a/Spine.exe", "");
    dir.write("a/Spine.com", "");
    dir.write("b/Spine.exe", "");
    dir.write("c/Spine.exe", "");
    fs::create_directories(dir.path() / "c/Spine.com");
    EXPECT_EQ(resolve(dir.path() / "a/Spine.exe"), canonical(dir, "a/Spine.com"));
    EXPECT_EQ(resolve(dir.path() / "b/Spine.exe"), canonical(dir, "b/Spine.exe"));
    EXPECT_EQ(resolve(dir.path() / "c/Spine.exe"), canonical(dir, "c/Spine.exe"));
}

TEST_F(ResolveExecutableTest, ExtensionIsReadAsTheFileSystemReadsIt) {
    // Windows reads "Spine.EXE" as Spine.exe; on POSIX it is a file of its own.
    dir.write("Spine.EXE", "");
    dir.write("Spine.com", "");
    EXPECT_EQ(resolve(dir.path() / "Spine.EXE"),
              canonical(dir, kWindows ? "Spine.com" : "Spine.EXE"));
}

TEST_F(ResolveExecutableTest, MissingExeWithComSiblingGivesTheSibling) {
    dir.write("Spine.com", "");
    // The .exe need not exist when its Spine.com sibling does. Other.exe has no Other.com, so it
    // gives nothing.
    EXPECT_EQ(resolve(dir.path() / "Spine.exe"), canonical(dir, "Spine.com"));
    EXPECT_EQ(resolve(dir.path() / "Other.exe"), std::nullopt);
}

// Outside the Spine.exe rule, any existing regular file resolves to itself, whatever its name.
TEST_F(ResolveExecutableTest, AnyRegularFileIsAccepted) {
    for (const char* name : {"Spine.com", "spine", "run.bat", "notes.txt"}) {
        dir.write(name, "");
        EXPECT_EQ(resolve(dir.path() / name), canonical(dir, name)) << name;
    }
}

TEST_F(ResolveExecutableTest, MissingPathsGiveNothing) {
    EXPECT_EQ(resolve(dir.path() / "missing.com"), std::nullopt);
    EXPECT_EQ(resolve(dir.path() / "missing"), std::nullopt);
    EXPECT_EQ(resolve(""), std::nullopt);
}

// Relative paths are read against the current folder, here tools, and come back canonical with "."
// and ".." gone.
TEST_F(ResolveExecutableTest, RelativePathBecomesAbsolute) {
    dir.write("tools/Spine/Spine.com", "");
    const ScopedCurrentDirectory inside((dir.path() / "tools").string());
    EXPECT_EQ(resolve("Spine"), canonical(dir, "tools/Spine/Spine.com"));
    EXPECT_EQ(resolve("./Spine/../Spine/Spine.com"), canonical(dir, "tools/Spine/Spine.com"));
}

struct FolderCase {
    const char* name;
    const SpineConventions* conventions;
    std::vector<const char*> files;
    const char* folder;
    const char* resolved; // below the folder; nullptr for nothing
};

void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << c.name;
}

class FolderOfEveryTableTest : public testing::TestWithParam<FolderCase> {};

TEST_P(FolderOfEveryTableTest, GivesTheFirstExecutableNameFound) {
    const FolderCase& c = GetParam();
    const TempDir dir;
    for (const char* file : c.files) {
        // A listed name ending in a slash becomes a folder instead of a file, so a case can show
        // that a folder with an executable's name is skipped.
        if (std::string_view(file).ends_with("/")) {
            fs::create_directories(dir.path() / file);
        } else {
            dir.write(file, "");
        }
    }
    const fs::path folder = dir.path() / c.folder;
    // Expected paths are canonical, the form resolveExecutable returns.
    const std::optional<fs::path> expected =
        c.resolved ? std::optional(fs::canonical(folder / c.resolved)) : std::nullopt;
    EXPECT_EQ(resolveExecutable(folder, *c.conventions), expected);
}

// macOS takes a bundle's own Contents/MacOS/Spine before a Spine.app inside the folder. Linux
// tries Spine.sh, then SpineTrial.sh, then Spine.com, so a Windows install seen from WSL still
// resolves.
INSTANTIATE_TEST_SUITE_P(
    Table, FolderOfEveryTableTest,
    testing::Values(
        FolderCase{"Windows: Spine.com only",
                   &kWindowsConventions,
                   {"Spine/Spine.sh", "Spine/Contents/MacOS/Spine"},
                   "Spine",
                   nullptr},
        FolderCase{"macOS: the bundle itself",
                   &kMacConventions,
                   {"Applications/Spine.app/Contents/MacOS/Spine"},
                   "Applications/Spine.app",
                   "Contents/MacOS/Spine"},
        FolderCase{"macOS: a bundle name with blanks",
                   &kMacConventions,
                   {"Applications/Spine 4.2.app/Contents/MacOS/Spine"},
                   "Applications/Spine 4.2.app",
                   "Contents/MacOS/Spine"},
        FolderCase{"macOS: a folder holding the bundle",
                   &kMacConventions,
                   {"Applications/Spine/Spine.app/Contents/MacOS/Spine"},
                   "Applications/Spine",
                   "Spine.app/Contents/MacOS/Spine"},
        FolderCase{"macOS: the bundle comes first",
                   &kMacConventions,
                   {"x/Contents/MacOS/Spine", "x/Spine.app/Contents/MacOS/Spine"},
                   "x",
                   "Contents/MacOS/Spine"},
        FolderCase{"macOS: no Spine.com", &kMacConventions, {"Spine/Spine.com"}, "Spine", nullptr},
        FolderCase{"Linux: the launcher script",
                   &kLinuxConventions,
                   {"Spine/Spine.sh", "Spine/SpineTrial.sh", "Spine/Spine.com"},
                   "Spine",
                   "Spine.sh"},
        FolderCase{"Linux: the trial's script",
                   &kLinuxConventions,
                   {"Spine/SpineTrial.sh", "Spine/Spine.com"},
                   "Spine",
                   "SpineTrial.sh"},
        FolderCase{"Linux: a Windows install seen from WSL",
                   &kLinuxConventions,
                   {"Program Files/Spine/Spine.com"},
                   "Program Files/Spine",
                   "Spine.com"},
        FolderCase{"Linux: a folder of the name is passed over",
                   &kLinuxConventions,
                   {"Spine/Spine.sh/", "Spine/SpineTrial.sh"},
                   "Spine",
                   "SpineTrial.sh"},
        FolderCase{"Linux: nothing of the names",
                   &kLinuxConventions,
                   {"Spine/Spine.bash", "Spine/Spine"},
                   "Spine",
                   nullptr}));

// The roots a table's locations hang from, set by the test.
RootLookup rootsIn(std::map<std::string, fs::path> roots) {
    // The map is moved into the lambda, so the returned RootLookup owns it and needs nothing from
    // the caller afterwards.
    return [roots = std::move(roots)](std::string_view root) -> std::optional<fs::path> {
        const auto found = roots.find(std::string(root));
        // A root missing from the map gives nothing, as an unset environment variable does for
        // systemRoot, and locations under it are not searched.
        return found == roots.end() ? std::nullopt : std::optional(found->second);
    };
}

struct InstallsCase {
    const char* name;
    const SpineConventions* conventions;
    std::vector<const char*> files; // below the temporary folder
    bool withHome;                  // HOME is the folder "home"
    std::vector<const char*> found; // in order
};

void PrintTo(const InstallsCase& c, std::ostream* os) {
    *os << c.name;
}

class InstallsOfEveryTableTest : public testing::TestWithParam<InstallsCase> {};

TEST_P(InstallsOfEveryTableTest, ListsTheLocationsInTableOrder) {
    const InstallsCase& c = GetParam();
    const TempDir dir;
    for (const char* file : c.files) {
        dir.write(file, "");
    }
    // kFileSystemRoot always maps to the folder "root"; HOME is added only for cases that ask for
    // it.
    std::map<std::string, fs::path> roots{{kFileSystemRoot, dir.path() / "root"}};
    if (c.withHome) {
        roots["HOME"] = dir.path() / "home";
    }
    std::vector<fs::path> expected;
    for (const char* file : c.found) {
        // Expected entries are canonical, the form findInstallations lists.
        expected.push_back(fs::canonical(dir.path() / file));
    }
    EXPECT_EQ(findInstallations(*c.conventions, rootsIn(roots)), expected);
}

// Written in an order unlike the table's, so the result must follow the table and not the order of
// creation.
const std::vector<const char*> kEveryMacInstall = {
    "home/Applications/Spine.app/Contents/MacOS/Spine",
    "root/Applications/Spine/Spine.app/Contents/MacOS/Spine",
    "root/Applications/Spine.app/Contents/MacOS/Spine",
};
const std::vector<const char*> kEveryLinuxInstall = {
    "root/mnt/c/Program Files (x86)/Spine/Spine.com",
    "root/mnt/c/Program Files/Spine/Spine.com",
    "home/Spine/SpineTrial.sh",
    "home/Spine/Spine.sh",
};

// macOS searches the system Applications folder first (bundle, then folder holding a bundle) and
// HOME's after. Linux searches HOME's Spine folder before the two WSL Program Files paths. The
// Windows table uses neither kFileSystemRoot nor HOME, so it finds nothing here.
INSTANTIATE_TEST_SUITE_P(
    Table, InstallsOfEveryTableTest,
    testing::Values(
        InstallsCase{"macOS: all three, in order",
                     &kMacConventions,
                     kEveryMacInstall,
                     true,
                     {"root/Applications/Spine.app/Contents/MacOS/Spine",
                      "root/Applications/Spine/Spine.app/Contents/MacOS/Spine",
                      "home/Applications/Spine.app/Contents/MacOS/Spine"}},
        InstallsCase{"macOS: without HOME, the system's own",
                     &kMacConventions,
                     kEveryMacInstall,
                     false,
                     {"root/Applications/Spine.app/Contents/MacOS/Spine",
                      "root/Applications/Spine/Spine.app/Contents/MacOS/Spine"}},
        InstallsCase{"macOS: a per-user install alone",
                     &kMacConventions,
                     {"home/Applications/Spine.app/Contents/MacOS/Spine"},
                     true,
                     {"home/Applications/Spine.app/Contents/MacOS/Spine"}},
        InstallsCase{"Linux: all four, in order",
                     &kLinuxConventions,
                     kEveryLinuxInstall,
                     true,
                     {"home/Spine/Spine.sh", "home/Spine/SpineTrial.sh",
                      "root/mnt/c/Program Files/Spine/Spine.com",
                      "root/mnt/c/Program Files (x86)/Spine/Spine.com"}},
        InstallsCase{"Linux: without HOME, the WSL paths",
                     &kLinuxConventions,
                     kEveryLinuxInstall,
                     false,
                     {"root/mnt/c/Program Files/Spine/Spine.com",
                      "root/mnt/c/Program Files (x86)/Spine/Spine.com"}},
        InstallsCase{
            "Linux: nothing installed", &kLinuxConventions, {"home/Spine/Spine"}, true, {}},
        InstallsCase{"Windows: nothing but its program folders",
                     &kWindowsConventions,
                     {"root/Spine/Spine.com", "home/Spine/Spine.com"},
                     true,
                     {}}));

// kFileSystemRoot maps to "/". Any other name is read as an environment variable, and its value is
// taken only when it is an absolute path.
TEST(SystemRootTest, OnlyAnAbsoluteValueIsARoot) {
    const TempDir dir;
    EXPECT_EQ(systemRoot(kFileSystemRoot), fs::path("/"));
    const ScopedEnvironment unset("HBK_ROOT_TEST", std::nullopt);
    EXPECT_EQ(systemRoot("HBK_ROOT_TEST"), std::nullopt);
    // Relative values, the drive-relative "C:tools" among them, are refused.
    for (const char* relative : {".", "tools", "./", "C:tools"}) {
        const ScopedEnvironment set("HBK_ROOT_TEST", relative);
        EXPECT_EQ(systemRoot("HBK_ROOT_TEST"), std::nullopt) << relative;
    }
    if (!kWindows) { // the Windows C runtime cannot hold an empty variable
        const ScopedEnvironment empty("HBK_ROOT_TEST", "");
        EXPECT_EQ(systemRoot("HBK_ROOT_TEST"), std::nullopt);
    }
    const ScopedEnvironment absolute("HBK_ROOT_TEST", dir.path().string());
    EXPECT_EQ(systemRoot("HBK_ROOT_TEST"), dir.path());
}

// The table is not passed, so SpineLocator uses the host's. The test plants the Windows install
// under ProgramFiles and the others under HOME, with ProgramFiles(x86) unset.
TEST(SpineLocatorTest, UsesThePlatformsTable) {
    const TempDir dir;
    const fs::path installed =
        dir.write(kWindows ? "pf/Spine/Spine.com" : "home/Spine/Spine.sh", "");
    const ScopedEnvironment programFiles("ProgramFiles", (dir.path() / "pf").string());
    const ScopedEnvironment programFilesX86("ProgramFiles(x86)", std::nullopt);
    const ScopedEnvironment home("HOME", (dir.path() / "home").string());
    const std::vector<fs::path> found = SpineLocator().findInstallations();
    // ASSERT, because front() on an empty list would be undefined.
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front(), fs::canonical(installed));
    // The member resolveExecutable turns the install's folder back into that same file.
    EXPECT_EQ(SpineLocator().resolveExecutable(installed.parent_path()), fs::canonical(installed));
}

// The Windows table through the real environment, on every platform.
class FindInstallationsTest : public testing::Test {
protected:
    std::vector<fs::path> find(const std::optional<std::string>& programFiles,
                               const std::optional<std::string>& programFilesX86) const {
        // Each variable is set, or unset for std::nullopt, through a ScopedEnvironment object that
        // lives until find returns.
        const ScopedEnvironment first("ProgramFiles", programFiles);
        const ScopedEnvironment second("ProgramFiles(x86)", programFilesX86);
        // systemRoot itself is the lookup, so the roots come from the real environment.
        return findInstallations(kWindowsConventions, systemRoot);
    }
    std::string folder(const char* name) const { return (dir.path() / name).string(); }
    TempDir dir;
};

TEST_F(FindInstallationsTest, NeitherVariableSet) {
    EXPECT_TRUE(find(std::nullopt, std::nullopt).empty());
}

TEST_F(FindInstallationsTest, ListsEachFolderInOrderAndEachPathOnce) {
    dir.write("pf/Spine/Spine.com", "");
    dir.write("pf86/Spine/Spine.com", "");
    dir.write("empty/readme.txt", "");
    const fs::path pf = fs::canonical(dir.path() / "pf/Spine/Spine.com");
    const fs::path pf86 = fs::canonical(dir.path() / "pf86/Spine/Spine.com");
    using List = std::vector<fs::path>;

    // Results follow the variables' order. A path already listed is dropped even when written with
    // "/./" or, on Windows, in other letter case. A folder without Spine, or one that is missing,
    // adds nothing.
    EXPECT_EQ(find(folder("pf"), folder("pf86")), (List{pf, pf86}));
    EXPECT_EQ(find(folder("pf86"), folder("pf")), (List{pf86, pf}));
    EXPECT_EQ(find(folder("pf"), folder("pf")), (List{pf}));
    EXPECT_EQ(find(folder("pf"), folder("pf") + "/./"), (List{pf}));
    // Windows reads "PF" as "pf"; a POSIX system has no "PF".
    EXPECT_EQ(find(folder("pf"), folder("PF")), (List{pf}));
    EXPECT_EQ(find(std::nullopt, folder("pf86")), (List{pf86}));
    EXPECT_EQ(find(folder("empty"), folder("pf86")), (List{pf86}));
    EXPECT_EQ(find(folder("missing"), std::nullopt), List{});
}

TEST_F(FindInstallationsTest, PrintsTheNormalisedForm) {
    dir.write("pf/Spine/Spine.com", "");
    // A trailing separator on the variable does not survive into the result, which must equal the
    // canonical path exactly.
    const std::vector<fs::path> found = find(folder("pf") + (kWindows ? "\\" : "/"), std::nullopt);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].native(), fs::canonical(dir.path() / "pf/Spine/Spine.com").native());
    // Uniform separators: the forward slash of "Spine/Spine.com" is gone.
    if (kWindows) {
        EXPECT_EQ(found[0].native().find(L'/'), std::wstring::npos);
    }
}

TEST_F(FindInstallationsTest, SpineComFolderIsNotListed) {
    fs::create_directories(dir.path() / "pf/Spine/Spine.com");
    // A folder named Spine.com is no installation.
    EXPECT_TRUE(find(folder("pf"), std::nullopt).empty());
}

TEST_F(FindInstallationsTest, OnlyAnAbsoluteValueNamesAProgramFolder) {
    // A Spine planted in the current folder, as a checkout could hold one.
    dir.write("Spine/Spine.com", "");
    dir.write("tools/Spine/Spine.com", "");
    const ScopedCurrentDirectory inside(dir.path().string());
    // "." and "tools" are refused although the current folder holds a Spine under each; only the
    // absolute path of the same folder finds it.
    EXPECT_TRUE(find(".", "tools").empty());
    EXPECT_TRUE(find("./", std::nullopt).empty());
    if (!kWindows) { // the Windows C runtime cannot hold an empty variable
        EXPECT_TRUE(find("", "").empty());
    }
    EXPECT_EQ(find(dir.path().string(), std::nullopt),
              std::vector<fs::path>{fs::canonical(dir.path() / "Spine/Spine.com")});
}

struct AbsoluteCase {
    const char* path;
    bool absolute;
};

TEST(IsAbsolutePathTest, NamesTheSamePlaceFromAnywhere) {
    const std::vector<AbsoluteCase> cases =
        kWindows
            ? std::vector<AbsoluteCase>{{"C:\\Program Files", true},
                                        {"c:/Program Files", true},
                                        {"\\\\server\\share", true},
                                        {"//server/share", true},
                                        {"\\\\?\\C:\\Program Files", true},
                                        {"\\\\.\\C:\\Program Files", true},
                                        {"C:Program Files", false},
                                        {"C:", false},
                                        {"\\Program Files", false},
                                        {"Program Files", false},
                                        {"", false}}
            : std::vector<AbsoluteCase>{
                  {"/opt", true}, {"//opt", true}, {"opt", false}, {"./opt", false}, {"", false}};
    for (const AbsoluteCase& c : cases) {
        EXPECT_EQ(isAbsolutePath(c.path), c.absolute) << c.path;
    }
}

TEST(NormalizePathTest, ResolvesDotsToAnAbsolutePath) {
    const TempDir dir;
    dir.write("a/file", "");
    const fs::path messy = dir.path() / "a" / "." / ".." / "a" / "file";
    // The "." and ".." steps are resolved, and the result is the canonical form of the existing
    // file.
    EXPECT_EQ(normalizePath(messy), fs::canonical(dir.path() / "a/file"));
}

TEST(ArgumentPathTest, OnlyAVerbatimWindowsArgumentChanges) {
    struct Case {
        const char* argument;
        const char* windows;
    };
    const Case cases[] = {
        {R"(\\?\C:\x/y.json)", R"(\\?\C:\x\y.json)"},
        {R"(\\?\UNC\server\share/a/b)", R"(\\?\UNC\server\share\a\b)"},
        {R"(\\?\C:/)", R"(\\?\C:\)"},
        {R"(C:\x/y.json)", R"(C:\x/y.json)"},
        {R"(\\.\C:\x/y.json)", R"(\\.\C:\x/y.json)"},
        {R"(//?/C:/x)", R"(//?/C:/x)"},
        {R"(\\?/C:/x)", R"(\\?/C:/x)"},
        {"x/y.json", "x/y.json"},
        {"", ""},
    };
    for (const Case& c : cases) {
        const fs::path argument(c.argument);
        EXPECT_EQ(argumentPath(argument.native()).native(),
                  kWindows ? fs::path(c.windows).native() : argument.native())
            << c.argument;
    }
}

TEST(WithExtensionInsteadTest, ReadsTheExtensionAsThePlatformDoes) {
    struct Case {
        const char* path;
        const char* windows; // nullptr for nothing
        const char* posix;
    };
    // Windows matches regardless of case and strips trailing dots and blanks, so "dir/spine.exe.
    // ." becomes "dir/spine.com", while the stem keeps its case, as in "SPINE.com". POSIX matches
    // ".exe" exactly. Only a final extension is replaced, so "a.exe/Spine" gives nothing.
    const Case cases[] = {
        {"Spine.exe", "Spine.com", "Spine.com"},
        {"dir/Spine.exe", "dir/Spine.com", "dir/Spine.com"},
        {"SPINE.EXE", "SPINE.com", nullptr},
        {"Spine.Exe", "Spine.com", nullptr},
        {"Spine.exe.", "Spine.com", nullptr},
        {"Spine.exe ", "Spine.com", nullptr},
        {"dir/spine.exe. .", "dir/spine.com", nullptr},
        {"Spine.com", nullptr, nullptr},
        {"Spine.exe.com", nullptr, nullptr},
        {"Spine.exex", nullptr, nullptr},
        {"Spine", nullptr, nullptr},
        {"a.exe/Spine", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const char* expected = kWindows ? c.windows : c.posix;
        EXPECT_EQ(withExtensionInstead(c.path, ".exe", ".com"),
                  expected ? std::optional<fs::path>(expected) : std::nullopt)
            << c.path;
    }
}

#ifdef _WIN32
TEST(NormalizePathTest, KeepsTheDevicePrefixes) {
    // The standard library sees no root in these forms and would make
    // them paths on the current drive.
    const TempDir dir;
    dir.write("a/file", "");
    // The third case below treats the first two characters of this canonical path as its drive.
    const std::wstring plain = fs::canonical(dir.path() / "a/file").native();
    struct Case {
        std::wstring given;
        std::wstring normal;
    };
    // In the third case, plain.substr(3) skips the drive and its separator, and a detour through
    // "\a\.." is put before it; the result must come back without the detour and with the prefix
    // kept.
    for (const Case& c : {Case{L"\\\\?\\" + plain, L"\\\\?\\" + plain},
                          Case{L"\\\\.\\" + plain, L"\\\\.\\" + plain},
                          Case{L"\\\\.\\" + plain.substr(0, 2) + L"\\a\\..\\" + plain.substr(3),
                               L"\\\\.\\" + plain}}) {
        const fs::path normal = normalizePath(c.given);
        EXPECT_EQ(normal.native(), c.normal);
        // The normalised form must still name the same regular file.
        EXPECT_EQ(fs::status(normal).type(), fs::file_type::regular) << normal;
    }
}

TEST_F(FindInstallationsTest, VerbatimProgramFolder) {
    // "\\?\" takes the path as written, where "/" separates nothing.
    dir.write("pf/Spine/Spine.com", "");
    const fs::path folder = fs::canonical(dir.path() / "pf");
    const std::vector<fs::path> found = find("\\\\?\\" + folder.string(), std::nullopt);
    ASSERT_EQ(found.size(), 1u);
    // The result keeps the prefix and joins Spine\Spine.com with backslashes.
    EXPECT_EQ(found[0].native(), L"\\\\?\\" + folder.native() + L"\\Spine\\Spine.com");
}

TEST(NormalizePathTest, KeepsAPathWhoseFullFormIsNotTheSameFile) {
    // No file to compare with: the path stays exactly as given.
    const TempDir dir;
    const fs::path missing = dir.path() / "missing" / ".." / "file";
    // A path through a folder that does not exist is returned untouched, ".." included.
    EXPECT_EQ(normalizePath(missing).native(), missing.native());
}
#endif

} // namespace
} // namespace hbk
