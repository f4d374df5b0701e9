// What only the Windows runner has to get right: what it agrees to start,
// where, and what the child inherits.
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

const std::string kNotAWindowsProgram = "The file is not a Windows program.";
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

TEST(WindowsRunnerTest, OnlyAFileThatBeginsAsAWindowsProgramIsStarted) {
    const TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"a script", "#!/bin/sh\necho Spine 4.2.35\n"},
        {"text", "Spine 4.2.35\r\n"},
        {"one byte", "M"},
        {"the other order", std::string("ZM\0\0", 4)},
        {"lower case", "mz"},
    };
    runIn(kChild); // one-time allocations of the runtime
    const std::size_t handles = test::openHandleCount();
    for (const Case& c : cases) {
        const std::filesystem::path file = dir.write(std::string(c.name) + ".exe", c.bytes);
        expectNothingStarted(runIn(file), kNotAWindowsProgram, c.name);
        EXPECT_EQ(test::openHandleCount(), handles) << c.name;
    }
}

TEST(WindowsRunnerTest, AFileThatCannotBeOpenedIsLeftToCreateProcessW) {
    const TempDir dir;
    // A missing file, and one held open by another with no sharing.
    expectNothingStarted(runIn(dir.path() / "missing.exe"), "CreateProcessW failed: 2", "missing");
    const std::filesystem::path locked = dir.path() / "locked.exe";
    std::filesystem::copy_file(kChild, locked);
    const HANDLE holder = CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    expectNothingStarted(runIn(locked), "CreateProcessW failed: 32", "locked");
    CloseHandle(holder);
}

TEST(WindowsRunnerTest, TheProgramCannotBeChangedUntilItIsStarted) {
    // Between the look at its first bytes and CreateProcessW, the file can
    // be neither written nor renamed.
    const TempDir dir;
    const std::filesystem::path program = dir.path() / "program.exe";
    std::filesystem::copy_file(kChild, program);
    const std::filesystem::path moved = dir.path() / "moved.exe";
    DWORD writeError = 0;
    DWORD renameError = 0;
    ProcessRequest request;
    request.executable = program;
    request.arguments = {"out=ran"};
    const ProcessResult result =
        createProcessRunner([&](std::string_view call) {
            if (call == "CreateProcessW") {
                const HANDLE writer =
                    CreateFileW(program.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
                writeError =
                    writer == INVALID_HANDLE_VALUE ? GetLastError() : (CloseHandle(writer), 0);
                renameError = MoveFileW(program.c_str(), moved.c_str()) ? 0 : GetLastError();
            }
            return 0u;
        })->run(request);
    EXPECT_EQ(writeError, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(renameError, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(result.output, "ran") << result.errorMessage;
}

TEST(WindowsRunnerTest, TheChildInheritsOnlyItsInputAndOutput) {
    // An inheritable pipe of the caller's, as its standard output is when a
    // script reads it: the child, writing to every handle it holds beside
    // its own three, must not reach it.
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, &inheritable, 0));
    const ProcessResult result = test::runChild({"write-inherited=leaked", "out=done"});
    CloseHandle(writeEnd);
    std::string reached;
    char buffer[256];
    DWORD got = 0;
    while (ReadFile(readEnd, buffer, sizeof(buffer), &got, nullptr) && got > 0) {
        reached.append(buffer, got);
    }
    CloseHandle(readEnd);
    EXPECT_EQ(reached, "");
    EXPECT_EQ(result.output, "done");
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
