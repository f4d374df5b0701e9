// What only the Windows runner has to get right: where it agrees to start
// a program.
#include "ChildRuns.h"
#include "process/ProcessRunnerTesting.h"
#include "testsupport/Processes.h"
#include "testsupport/TempDir.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace hbk {
namespace {

using namespace std::chrono_literals;
using test::kChild;
using test::TempDir;

const std::string kFolderTooLong = "The working folder is too long: Windows starts a program only "
                                   "in a folder of at most 258 characters.";

ProcessResult runIn(const std::filesystem::path& executable,
                    const std::filesystem::path& workingDirectory = {}) {
    ProcessRequest request;
    request.executable = executable;
    request.arguments = {"out=ran"};
    request.workingDirectory = workingDirectory;
    return createProcessRunner()->run(request);
}

void expectNothingStarted(const ProcessResult& result, const std::string& message,
                          const std::string& trace) {
    EXPECT_FALSE(result.started) << trace;
    EXPECT_EQ(result.exitCode, -1) << trace;
    EXPECT_EQ(result.output, "") << trace;
    EXPECT_EQ(result.errorMessage, message) << trace;
    EXPECT_TRUE(test::noChildLeft(5s)) << trace;
}

// A folder below `dir` whose full path has `length` characters.
std::filesystem::path folderOfLength(const TempDir& dir, std::size_t length) {
    std::wstring path = dir.path().native();
    while (path.size() < length) {
        std::size_t size = std::min<std::size_t>(200, length - path.size() - 1);
        if (length - path.size() - 1 - size == 1) {
            --size; // a separator alone cannot end the path
        }
        path += L'\\';
        path.append(size, L'd');
    }
    // The long-path prefix: CreateDirectoryW takes no more than 247
    // characters without it.
    std::filesystem::create_directories(L"\\\\?\\" + path);
    return {path};
}

TEST(WindowsRunnerTest, WorkingFolderMustFitWhereWindowsKeepsIt) {
    // With the backslash Windows keeps at its end and the null, at most
    // MAX_PATH characters.
    const TempDir dir;
    struct Case {
        std::size_t length;
        bool trailingSeparator;
        bool starts;
    };
    for (const Case c :
         {Case{258, false, true}, Case{258, true, true}, Case{259, false, false},
          Case{259, true, false}, Case{260, false, false}, Case{1100, false, false}}) {
        std::filesystem::path folder = folderOfLength(dir, c.length);
        if (c.trailingSeparator) {
            folder += L"\\";
        }
        const std::string trace = std::to_string(c.length) + (c.trailingSeparator ? "\\" : "");
        const ProcessResult result = runIn(kChild, folder);
        if (c.starts) {
            EXPECT_EQ(result.output, "ran") << trace << ": " << result.errorMessage;
        } else {
            expectNothingStarted(result, kFolderTooLong, trace);
        }
    }
}

} // namespace
} // namespace hbk
