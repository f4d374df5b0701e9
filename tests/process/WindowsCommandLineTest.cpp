/*
 * Tests the Windows command-line helpers. isBatchFile decides from a path's last component whether
 * cmd would run it as a batch script, and quoteArgument wraps one argument so the standard parser
 * gives it back unchanged. buildCommandLine joins a wide program path with UTF-8 arguments. A
 * randomized round trip checks quoteArgument against CommandLineToArgvW itself rather than against
 * hand-written strings alone.
 */
#include "process/WindowsCommandLine-win32.h"

#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace hbk {
namespace {

// The extension is matched without regard to case, and trailing dots and spaces are ignored, so
// run.bat .. counts. Only the last path component matters, so a directory named tools.bat does not
// make Spine.com a batch file. A bare .bat counts, while an empty path or one made of dots does
// not.
TEST(IsBatchFileTest, KnowsWhatCmdWouldRun) {
    struct Case {
        const wchar_t* path;
        bool batch;
    };
    const Case cases[] = {
        {L"C:\\a&b\\run.bat", true},
        {L"run.cmd", true},
        {L"RUN.BAT", true},
        {L"run.Cmd", true},
        {L"run.bat.", true},
        {L"run.bat .. ", true},
        {L".bat", true},
        {L"Spine.com", false},
        {L"Spine.exe", false},
        {L"run.bat.exe", false},
        {L"run.batch", false},
        {L"bat", false},
        {L"C:\\tools.bat\\Spine.com", false},
        {L"", false},
        {L"...", false},
    };
    for (const Case& c : cases) {
        // The path is printed on failure because EXPECT_EQ would otherwise show only the two
        // booleans.
        EXPECT_EQ(isBatchFile(c.path), c.batch) << testing::PrintToString(std::wstring(c.path));
    }
}

TEST(QuoteArgumentTest, QuotesOnlyWhatNeedsIt) {
    struct Case {
        std::wstring text;
        std::wstring quoted;
    };
    const Case cases[] = {
        {L"", L"\"\""},
        {L"--version", L"--version"},
        {L"C:\\Spine\\Spine.com", L"C:\\Spine\\Spine.com"},
        {L"new\nline", L"new\nline"},
        {L"C:\\Program Files\\Spine\\Spine.com", L"\"C:\\Program Files\\Spine\\Spine.com\""},
        {L"tab\there", L"\"tab\there\""},
        {L"\"", L"\"\\\"\""},
        {L"a\"b", L"\"a\\\"b\""},
        {L"\\\"", L"\"\\\\\\\"\""},
        {L"dir with space\\", L"\"dir with space\\\\\""},
        {L"a\\\\b c", L"\"a\\\\b c\""},
        {L"x \\\\\"y", L"\"x \\\\\\\\\\\"y\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(quoteArgument(c.text), c.quoted);
    }
}

// The program path goes through the same quoting as the arguments, and no arguments means no
// trailing space. Empty arguments survive as "", UTF-8 input comes out as UTF-16, and an invalid
// byte such as 0xFF becomes U+FFFD.
TEST(BuildCommandLineTest, JoinsTheQuotedPieces) {
    EXPECT_EQ(buildCommandLine(L"C:\\Spine\\Spine.com", {"--version"}),
              L"C:\\Spine\\Spine.com --version");
    EXPECT_EQ(buildCommandLine(L"C:\\Program Files\\Spine\\Spine.com", {"--version"}),
              L"\"C:\\Program Files\\Spine\\Spine.com\" --version");
    EXPECT_EQ(buildCommandLine(L"prog.exe", {}), L"prog.exe");
    EXPECT_EQ(buildCommandLine(L"prog.exe", {"", "x", ""}), L"prog.exe \"\" x \"\"");
    EXPECT_EQ(buildCommandLine(L"prog.exe", {"caf\xc3\xa9 \xe2\x82\xac"}),
              L"prog.exe \"caf\u00e9 \u20ac\"");
    EXPECT_EQ(buildCommandLine(L"prog.exe", {"a\xff"}), L"prog.exe a\ufffd");
}

// The platform's own splitting must give back every generated argument, an
// empty one among them, alone or between others.
TEST(QuoteArgumentTest, RoundTripsThroughCommandLineToArgvW) {
    // The pieces are the characters the quoting rules react to (whitespace, quotes and
    // backslashes), mixed with letters and non-ASCII ones. This way runs such as backslashes
    // before a quote arise without being written out.
    const std::vector<std::wstring> pieces = {L"a",    L"Z",      L" ",      L"\t", L"\"", L"\\",
                                              L"\\\\", L"\u00e9", L"\u4e2d", L"\n", L"-",  L"."};
    // A fixed seed makes every failing round reproducible, and the final assertion prints the
    // round number.
    std::mt19937 random(4242);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    // A length of zero yields empty arguments, which must come back as empty strings rather than
    // vanish from the split.
    std::uniform_int_distribution<int> length(0, 10);
    std::uniform_int_distribution<int> count(1, 4);
    for (int round = 0; round < 5000; ++round) {
        std::vector<std::wstring> arguments;
        std::wstring commandLine = L"prog.exe";
        for (int n = count(random); n > 0; --n) {
            std::wstring argument;
            for (int k = length(random); k > 0; --k) {
                argument += pieces[pick(random)];
            }
            arguments.push_back(argument);
            commandLine += L" " + quoteArgument(argument);
        }
        int parsedCount = 0;
        wchar_t** parsed = CommandLineToArgvW(commandLine.c_str(), &parsedCount);
        ASSERT_NE(parsed, nullptr);
        // Element 0 is prog.exe, so only the rest is compared, and LocalFree releases the array
        // CommandLineToArgvW allocated.
        std::vector<std::wstring> back(parsed + 1, parsed + parsedCount);
        LocalFree(parsed);
        ASSERT_EQ(back, arguments) << round;
    }
}

} // namespace
} // namespace hbk
