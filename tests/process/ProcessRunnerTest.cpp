// The runner of the platform the tests were built for, driving a real child
// (hbk-test-child) through each path of run.
#include "process/ProcessRunner.h"

#include "ChildRuns.h"
#include "process/ProcessRunnerTesting.h"
#include "testsupport/Environment.h"
#include "testsupport/Platform.h"
#include "testsupport/Processes.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace hbk {
namespace {

using namespace std::chrono_literals;
using test::TempDir;

using test::kChild;
using test::kDaemonsGo;
using test::kSweepsOrphans;
using test::kWindows;
using test::readId;
using test::runChild;
// The prefix of errorMessage when starting the program itself fails; the tests append the
// platform's error number after it.
const std::string kStartFailure = kWindows ? "CreateProcessW failed: " : "posix_spawn failed: ";

// The bytes the tests expect from flood=N: the 16-character pattern repeated, then cut to size.
// For size 20 the loop runs twice, giving 32 characters, and resize keeps "0123456789abcdef0123".
std::string floodBytes(std::size_t size) {
    std::string text;
    while (text.size() < size) {
        text += "0123456789abcdef";
    }
    text.resize(size);
    return text;
}

// The child expands the escapes in out=, so \r\n, \n and \x00 arrive as CR LF, LF and a NUL byte.
// The run must keep every byte and not translate line ends.
TEST(ProcessRunnerTest, CapturesExactBytesAndExitCode) {
    const ProcessResult result = runChild({"out=line one\\r\\nline two\\n\\x00end", "exit=0"});
    EXPECT_TRUE(result.started);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0);
    // The explicit length keeps the NUL and what follows it: 10 bytes for "line one\r\n", 9 for
    // "line two\n" and 4 for "\0end", 23 in all. Without it the string would stop at the NUL.
    EXPECT_EQ(result.output, std::string("line one\r\nline two\n\0end", 23));
    EXPECT_EQ(result.errorMessage, "");
}

// Standard error and standard output reach one channel, so the result is in the order the child
// wrote, not grouped by stream.
TEST(ProcessRunnerTest, BothStreamsShareOneChannelInWriteOrder) {
    const ProcessResult result = runChild({"err=first ", "out=second ", "err=third"});
    EXPECT_EQ(result.output, "first second third");
    EXPECT_EQ(result.exitCode, 0);
}

TEST(ProcessRunnerTest, ReportsExitCodes) {
    struct Case {
        std::string operation;
        std::int32_t exitCode;
    };
    // Codes from 0 to 255, which every platform reports unchanged.
    std::vector<Case> cases = {{"exit=3", 3}, {"exit=0", 0}, {"exit=255", 255}};
    if (kWindows) {
        // The 32-bit status bit for bit; abort() ends with 3 there.
        cases.push_back({"exit=2147483648", INT32_MIN});
        // 3221225477 is above INT32_MAX, so as a signed 32-bit value it reads 3221225477 −
        // 4294967296 = −1073741819. In the same way 2147483648 gives INT32_MIN and 4294967295
        // gives −1.
        cases.push_back({"exit=3221225477", -1073741819});
        cases.push_back({"exit=4294967295", -1});
        cases.push_back({"abort", 3});
    } else {
        cases.push_back({"abort", 128 + 6}); // SIGABRT, as a shell reports it
    }
    for (const Case& c : cases) {
        const ProcessResult result = runChild({c.operation});
        EXPECT_TRUE(result.started) << c.operation;
        EXPECT_FALSE(result.timedOut) << c.operation;
        EXPECT_EQ(result.exitCode, c.exitCode) << c.operation;
        EXPECT_EQ(result.errorMessage, "") << c.operation;
    }
}

// The child writes its pid and "before", then sleeps far past the 500 ms limit. The run kills it,
// keeps what it already wrote, and never sees "after". The pid file lets the test check the child
// itself is gone.
TEST(ProcessRunnerTest, KillsAtTheLimitAndKeepsWhatWasWritten) {
    const TempDir dir;
    const std::filesystem::path pidFile = dir.path() / "child.pid";
    const ProcessResult result =
        runChild({"pid=" + pidFile.string(), "out=before", "sleep=60000", "out=after"}, 500);
    EXPECT_TRUE(result.started);
    EXPECT_TRUE(result.timedOut);
    // The tests expect exit code 1 for every run that hit its limit, whatever ended the process.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output, "before");
    EXPECT_TRUE(test::processGone(readId(pidFile), 5s));
}

// A limit at or below zero, down to INT64_MIN, must time out at once rather than wrap into a long
// wait.
TEST(ProcessRunnerTest, ZeroOrNegativeLimitKillsAtOnce) {
    for (const std::int64_t timeout : {std::int64_t{0}, std::int64_t{-5}, INT64_MIN}) {
        const ProcessResult result = runChild({"sleep=60000"}, timeout);
        EXPECT_TRUE(result.started) << result.errorMessage;
        EXPECT_TRUE(result.timedOut) << timeout;
        EXPECT_EQ(result.exitCode, 1) << timeout;
    }
}

// kLongestTimeout and anything above it must be capped. A limit that overflowed into a short or
// negative wait would time out this quick child, and the checks would fail.
TEST(ProcessRunnerTest, HugeLimitIsCappedNotOverflowed) {
    for (const std::int64_t timeout : {kLongestTimeout, kLongestTimeout + 1, INT64_MAX}) {
        const ProcessResult result = runChild({"out=done", "exit=0"}, timeout);
        EXPECT_FALSE(result.timedOut) << timeout;
        EXPECT_EQ(result.exitCode, 0) << timeout;
        EXPECT_EQ(result.output, "done") << timeout;
    }
}

// The file lies in a fresh, empty temporary folder, so it surely does not exist.
TEST(ProcessRunnerTest, MissingProgramDoesNotStart) {
    const TempDir dir;
    ProcessRequest request;
    request.executable = dir.path() / "missing.exe";
    request.arguments = {"--version"};
    const ProcessResult result = createProcessRunner()->run(request);
    EXPECT_FALSE(result.started);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, -1);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errorMessage, kStartFailure + "2"); // file not found, on both platforms
}

// An empty argument list must add nothing after the program, not even an empty quoted argument.
// The child then prints exactly its own path.
TEST(ProcessRunnerTest, WithoutArgumentsTheCommandLineIsTheProgramAlone) {
    const ProcessResult result = runChild({});
    EXPECT_EQ(result.output, kChild.string());
}

TEST(ProcessRunnerTest, ArgumentsArriveUnchanged) {
    // Empty ones between others and at the end: unquoted, Windows would
    // lose them.
    const std::vector<std::string> arguments = {
        "plain",
        "two words",
        "quote\"inside",
        "back\\slash",
        "trailing\\",
        "both \\\"mix",
        "tab\there",
        "\"",
        "\\\"",
        "dir with space\\",
        "",
        "--version",
        "caf\xc3\xa9 \xe2\x82\xac",
        "",
    };
    // "args" makes the child print each following argument as <argument> on its own line. The
    // expected text is built the same way, so each empty argument shows as "<>".
    std::vector<std::string> request = {"args"};
    request.insert(request.end(), arguments.begin(), arguments.end());
    std::string expected;
    for (const std::string& argument : arguments) {
        expected += "<" + argument + ">\n";
    }
    EXPECT_EQ(runChild(request).output, expected);
}

TEST(ProcessRunnerTest, InvalidUtf8IsStillPassed) {
    // Windows arguments are UTF-16: the byte that does not decode becomes
    // U+FFFD. POSIX arguments are bytes and pass as they are.
    const ProcessResult result = runChild({"args", "a\xff"
                                                   "b"});
    // The Windows result holds the UTF-8 bytes of the replacement character where the undecodable
    // byte was.
    EXPECT_EQ(result.output, kWindows ? "<a\xef\xbf\xbd"
                                        "b>\n"
                                      : "<a\xff"
                                        "b>\n");
}

// With "cwd" the child prints its current directory followed by one character, which the test
// strips before comparing.
TEST(ProcessRunnerTest, StartsInTheWorkingDirectory) {
    const TempDir dir;
    ProcessRequest request;
    request.executable = kChild;
    request.arguments = {"cwd"};
    request.workingDirectory = dir.path();
    const ProcessResult result = createProcessRunner()->run(request);
    ASSERT_EQ(result.exitCode, 0) << result.errorMessage;
    ASSERT_FALSE(result.output.empty());
    const std::string printed = result.output.substr(0, result.output.size() - 1);
    // The printed bytes are read as UTF-8 through u8string, so a temporary folder with non-ASCII
    // characters is not decoded by the narrow code page. equivalent compares the files themselves,
    // not the spelling of the two paths.
    const std::filesystem::path printedPath(std::u8string(printed.begin(), printed.end()));
    EXPECT_TRUE(std::filesystem::equivalent(printedPath, dir.path())) << printed;
}

// A relative program is resolved against the caller's current directory, not against
// workingDirectory. The first run passes because the current directory holds the child. The second
// swaps the two folders, so only the working directory holds it.
TEST(ProcessRunnerTest, RelativeProgramIsFoundFromTheCallersDirectory) {
    const TempDir dir;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(kChild.parent_path());
    ProcessRequest request;
    request.executable = kChild.filename();
    request.arguments = {"out=found"};
    request.workingDirectory = dir.path();
    const ProcessResult found = createProcessRunner()->run(request);

    // The program does not lie in the working directory, so naming it
    // relative to that directory must fail.
    std::filesystem::current_path(dir.path());
    request.workingDirectory = kChild.parent_path();
    const ProcessResult notFound = createProcessRunner()->run(request);
    // The directory is restored before any check, so later tests do not start in the temporary
    // folder.
    std::filesystem::current_path(before);

    EXPECT_EQ(found.output, "found");
    EXPECT_FALSE(notFound.started);
}

// The child writes 10485760 bytes, ten times the limit, and still ends on its own with code 0. The
// runner must keep draining past the limit while it keeps only kProcessOutputLimit bytes.
TEST(ProcessRunnerTest, LargeOutputEndsOnItsOwnWithTheFirstMebibyte) {
    const ProcessResult result = runChild({"flood=10485760", "exit=0"});
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output.size(), kProcessOutputLimit);
    // EXPECT_TRUE rather than EXPECT_EQ, so a failure does not print two mebibyte-long strings.
    EXPECT_TRUE(result.output == floodBytes(kProcessOutputLimit));
}

// 1048575 pattern bytes plus "!" fill the limit exactly, so "!" is kept as the last byte and "?"
// is dropped.
TEST(ProcessRunnerTest, OutputJustBelowTheLimitIsKeptWhole) {
    const ProcessResult result = runChild({"flood=1048575", "out=!", "out=?", "exit=0"});
    EXPECT_EQ(result.output.size(), kProcessOutputLimit);
    EXPECT_EQ(result.output.back(), '!');
}

// The child writes without end and never exits. The run must keep reading so the child never
// blocks on a full channel, drop everything past the limit, and end at 500 ms.
TEST(ProcessRunnerTest, EndlessOutputNeitherBlocksNorGrows) {
    const ProcessResult result = runChild({"forever"}, 500);
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.output.size(), kProcessOutputLimit);
}

// The grandchild inherits the channel and sleeps 60 s while the child exits at once. The channel
// stays open until the 1500 ms limit, where the grandchild is killed. timedOut describes only the
// child, so it stays false.
TEST(ProcessRunnerTest, GrandchildHoldingTheChannelIsKilledAtTheLimit) {
    const TempDir dir;
    const std::filesystem::path pidFile = dir.path() / "grandchild.pid";
    const ProcessResult result =
        runChild({"out=child ", "grandchild=60000," + pidFile.string(), "exit=0"}, 1500);
    EXPECT_TRUE(result.started);
    EXPECT_FALSE(result.timedOut); // the child itself ended in time
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "child ");
    EXPECT_TRUE(test::processGone(readId(pidFile), 5s));
}

TEST(ProcessRunnerTest, GrandchildLeftWithoutTheChannelIsKilledAtTheEnd) {
    // The channel closes when the child ends, so the run ends at once (under
    // Wine, whose console for a CREATE_NO_WINDOW child keeps the channel open
    // while any of its processes lives, at the limit); what the child left
    // behind must not outlive the run.
    const TempDir dir;
    const std::filesystem::path pidFile = dir.path() / "grandchild.pid";
    const ProcessResult result = runChild({"detached=60000," + pidFile.string(), "exit=0"}, 2000);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "");
    // The test expects no output, because the detached grandchild never reaches the channel.
    EXPECT_TRUE(test::processGone(readId(pidFile), 5s));
}

TEST(ProcessRunnerTest, DaemonTheChildStartsIsGoneAfterTheRun) {
    if (!kDaemonsGo) {
        GTEST_SKIP() << "a daemon escapes the run where there is no sweep";
    }
    // It leaves the child's session (on POSIX) and so its process group; it
    // may hold the channel, which then stays open until the limit.
    for (const std::string operation : {"daemon", "detached-daemon"}) {
        const TempDir dir;
        const std::filesystem::path pidFile = dir.path() / "daemon.pid";
        // The child exits at once with code 0. timedOut stays false even where the daemon holds
        // the channel until the limit.
        const ProcessResult result =
            runChild({"out=child ", operation + "=60000," + pidFile.string(), "exit=0"}, 1500);
        EXPECT_FALSE(result.timedOut) << operation;
        EXPECT_EQ(result.exitCode, 0) << operation;
        EXPECT_EQ(result.output, "child ") << operation;
        EXPECT_TRUE(test::processGone(readId(pidFile), 5s)) << operation;
    }
}

TEST(ProcessRunnerTest, TimedOutChildTakesItsGrandchildAlong) {
    const TempDir dir;
    const std::filesystem::path childFile = dir.path() / "child.pid";
    const std::filesystem::path grandchildFile = dir.path() / "grandchild.pid";
    const std::filesystem::path daemonFile = dir.path() / "daemon.pid";
    std::vector<std::string> operations = {
        "pid=" + childFile.string(), "grandchild=60000," + grandchildFile.string(), "sleep=60000"};
    if (kDaemonsGo) {
        // The daemon is inserted before the final sleep, so all three processes exist when the
        // child is killed at 1000 ms.
        operations.insert(operations.end() - 1, "daemon=60000," + daemonFile.string());
    }
    const ProcessResult result = runChild(operations, 1000);
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(test::processGone(readId(childFile), 5s));
    EXPECT_TRUE(test::processGone(readId(grandchildFile), 5s));
    // Where daemons escape the run, the daemon is not checked.
    EXPECT_TRUE(!kDaemonsGo || test::processGone(readId(daemonFile), 5s));
}

TEST(ProcessRunnerTest, ChildThatClosesItsOutputsIsStillWaitedFor) {
    // The channel closes while the child still lives. The run must not end there but must wait for
    // the exit, which the code 4 proves.
    const ProcessResult ends = runChild({"out=bye", "close-outputs", "sleep=300", "exit=4"});
    EXPECT_FALSE(ends.timedOut);
    EXPECT_EQ(ends.exitCode, 4);
    EXPECT_EQ(ends.output, "bye");

    // With the channel closed and the child asleep, only the limit can end the run.
    const ProcessResult hangs = runChild({"close-outputs", "sleep=60000"}, 500);
    EXPECT_TRUE(hangs.started) << hangs.errorMessage;
    EXPECT_TRUE(hangs.timedOut);
    EXPECT_EQ(hangs.exitCode, 1);
}

TEST(ProcessRunnerTest, ChildReadsAnEmptyInput) {
    // The caller's input stays open, as in a loop that feeds it a list; the
    // child must see its end at once and leave the list alone.
    const test::ScopedPipedInput input("rest of the list\n");
    // If the child shared the caller's still-open input, cat would block until the 10 s limit or
    // consume the list. Ending in time with "done" shows it read an empty input.
    const ProcessResult result = runChild({"cat", "out=done"}, 10000);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "done");
}

TEST(ProcessRunnerTest, ChildInheritsTheEnvironment) {
    const test::ScopedEnvironment value("HBK_RUNNER_TEST_VALUE", "inherited value");
    // The env operation prints the variable's value followed by a newline.
    EXPECT_EQ(runChild({"env=HBK_RUNNER_TEST_VALUE"}).output, "inherited value\n");
}

// The message each setup call's failure gives, when it fails with
// kSetupError; every call of the platform is here.
const std::uint32_t kSetupError = kWindows ? 5 : 22;

// The Windows names come back alone. The POSIX list is built up because one call depends on the
// build.
std::map<std::string, std::string> setupFailureMessages() {
    if (kWindows) {
        return {
            {"CreatePipe", "CreatePipe failed."},
            {"CreateEventW", "CreateEventW failed: 5"},
            {"CreateFileW", "CreateFileW failed: 5"},
            {"CreateJobObjectW", "CreateJobObjectW failed: 5"},
            {"SetInformationJobObject", "SetInformationJobObject failed: 5"},
            {"SetConsoleCtrlHandler", "SetConsoleCtrlHandler failed: 5"},
            {"InitializeProcThreadAttributeList", "InitializeProcThreadAttributeList failed: 5"},
            {"UpdateProcThreadAttribute", "UpdateProcThreadAttribute failed: 5"},
            {"CreateProcessW", "CreateProcessW failed: 5"},
            {"AssignProcessToJobObject", "AssignProcessToJobObject failed: 5"},
            {"ResumeThread", "ResumeThread failed: 5"},
        };
    }
    // "pipe failed." and, on Windows, "CreatePipe failed." are the only messages without an error
    // number.
    std::map<std::string, std::string> messages = {
        {"sigprocmask", "sigprocmask failed: 22"},
        {"sigaction", "sigaction failed: 22"},
        {"socketpair", "socketpair failed: 22"},
        {"fork", "fork failed: 22"},
        {"setpgid", "setpgid failed: 22"},
        {"pipe", "pipe failed."},
        {"fcntl", "fcntl failed: 22"},
        {"posix_spawnattr_init", "posix_spawnattr_init failed: 22"},
        {"posix_spawn_file_actions_init", "posix_spawn_file_actions_init failed: 22"},
        {"posix_spawn_file_actions_adddup2", "posix_spawn_file_actions_adddup2 failed: 22"},
        {"posix_spawn_file_actions_addopen", "posix_spawn_file_actions_addopen failed: 22"},
        {"posix_spawn_file_actions_addchdir_np", "posix_spawn_file_actions_addchdir_np failed: 22"},
        {"posix_spawnattr_setpgroup", "posix_spawnattr_setpgroup failed: 22"},
        {"posix_spawnattr_setsigmask", "posix_spawnattr_setsigmask failed: 22"},
        {"posix_spawnattr_setsigdefault", "posix_spawnattr_setsigdefault failed: 22"},
        {"posix_spawnattr_setflags", "posix_spawnattr_setflags failed: 22"},
        {"posix_spawn", "posix_spawn failed: 22"},
    };
    // prctl is only called by the runner built with the orphan sweep.
    if (kSweepsOrphans) {
        messages.emplace("prctl", "prctl failed: 22");
    }
    return messages;
}

TEST(ProcessRunnerTest, EachFailedSetupCallStartsNothingAndLeavesNothing) {
    const TempDir dir;
    const std::filesystem::path marker = dir.path() / "started";
    ProcessRequest request;
    request.executable = kChild;
    request.arguments = {"pid=" + marker.string(), "out=ran"};
    request.workingDirectory = dir.path();

    // A run that fails nothing names every call, in order.
    std::vector<std::string> calls;
    // The hook sees each setup call by name. Returning 0 lets it succeed, so this run records
    // every call in order.
    const ProcessResult normal = createProcessRunner([&](std::string_view call) {
                                     calls.emplace_back(call);
                                     return 0u;
                                 })->run(request);
    ASSERT_EQ(normal.output, "ran") << normal.errorMessage;
    std::filesystem::remove(marker);
    const std::map<std::string, std::string> messages = setupFailureMessages();
    std::set<std::string> expectedNames;
    for (const auto& [name, message] : messages) {
        expectedNames.insert(name);
    }
    // The calls made must match the map's keys exactly, so a setup call with no expected message
    // fails here.
    EXPECT_EQ(std::set<std::string>(calls.begin(), calls.end()), expectedNames);

    // Counted after the normal run, so one-time allocations are not mistaken for leaks.
    const std::size_t handles = test::openHandleCount();
    // The hook fails call number failing with kSetupError. For example, with failing = 2 the first
    // two calls succeed and the third fails.
    for (std::size_t failing = 0; failing < calls.size(); ++failing) {
        const std::string trace = calls[failing] + " (call " + std::to_string(failing) + ")";
        std::size_t seen = 0;
        const ProcessResult result = createProcessRunner([&](std::string_view) {
                                         return seen++ == failing ? kSetupError : 0u;
                                     })->run(request);
        EXPECT_FALSE(result.started) << trace;
        EXPECT_FALSE(result.timedOut) << trace;
        EXPECT_EQ(result.exitCode, -1) << trace;
        EXPECT_EQ(result.output, "") << trace;
        EXPECT_EQ(result.errorMessage, messages.at(calls[failing])) << trace;
        EXPECT_EQ(seen, failing + 1) << trace; // nothing is set up after the failure
        // The child writes the marker as its first act, so a missing marker means it never ran.
        EXPECT_FALSE(std::filesystem::exists(marker)) << trace;
        EXPECT_EQ(test::openHandleCount(), handles) << trace;
        EXPECT_TRUE(test::noChildLeft(5s)) << trace;
    }
}

TEST(ProcessRunnerTest, LeavesNothingOpen) {
    const TempDir dir;
    // One run first, so that one-time allocations of the runtime are done.
    runChild({"exit=0"});
    const std::size_t before = test::openHandleCount();
    runChild({"out=x", "exit=0"});
    runChild({"sleep=60000"}, 200);
    runChild({"flood=200000"});
    runChild({"cat", "exit=0"});
    if (kDaemonsGo) {
        runChild({"daemon=60000," + (dir.path() / "daemon.pid").string(), "exit=0"}, 500);
        runChild({"detached-daemon=60000," + (dir.path() / "detached.pid").string(), "exit=0"},
                 500);
    }
    ProcessRequest missing;
    missing.executable = dir.path() / "missing.exe";
    // A program that fails to start must release its handles too.
    createProcessRunner()->run(missing);
    EXPECT_EQ(test::openHandleCount(), before);
    EXPECT_TRUE(test::noChildLeft(5s));
    EXPECT_GT(before, 0u); // the count sees this process's own handles
}

} // namespace
} // namespace hbk
