/*
 * Tests how SpineOutputClassifier turns a ProcessResult from a version run into a ProbeReport.
 * Most cases sit in one parameterised table: each OutputCase pairs a prepared result with the
 * Fields it should classify to, and classified() narrows a real report down to those fields so a
 * single comparison covers status, both versions, edition and message. The separate tests cover
 * what the table can't express: a process that never started, line-breaking characters after the
 * edition, processes left behind, copied run data, an output as long as the limit, and findVersion
 * called directly with kEditorPattern.
 */
#include "probe/SpineOutputClassifier.h"

#include "probe/SpineOutputPatterns.h"
#include "testsupport/Reports.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace hbk {
namespace {

// Messages are compared as exact strings, so any change to the classifier's wording has to be
// mirrored here.
const char* kAvailable = "Spine CLI probe succeeded.";
const char* kUnrecognized = "Process started, but its output was not recognized as Spine.";
// The two timeout messages split on whether a version was seen first: kTimedOut with one,
// kStoppedEarly without.
const char* kTimedOut = "Spine was detected, but the version probe timed out.";
const char* kFailureCode = "Spine was detected, but the process returned a failure code.";
const char* kStoppedEarly =
    "The process was stopped at the time limit before it printed a Spine version.";

// Builds a result for a process that did start; exit code and timeout default to a clean exit so
// most rows pass only the output.
ProcessResult finished(std::string output, std::int32_t exitCode = 0, bool timedOut = false) {
    ProcessResult result;
    result.started = true;
    result.timedOut = timedOut;
    result.exitCode = exitCode;
    result.output = std::move(output);
    return result;
}

// The fields the classification decides, for compact expectations.
struct Fields {
    ProbeStatus status;
    // launcher comes from the Spine Launcher banner, editor from a Starting:, Launching: or plain
    // Spine line; the table has rows with either one alone.
    std::optional<Version> launcher;
    std::optional<Version> editor;
    std::string edition;
    std::string message;

    // Defaulted equality compares all five members in turn, which is what lets one EXPECT_EQ check
    // a whole classification.
    friend bool operator==(const Fields&, const Fields&) = default;
};

// Lets gtest print a readable Fields on failure; the status shows as its underlying integer.
void PrintTo(const Fields& f, std::ostream* os) {
    *os << "{status " << static_cast<int>(f.status) << ", launcher "
        << (f.launcher ? f.launcher->toString() : "none") << ", editor "
        << (f.editor ? f.editor->toString() : "none") << ", edition \"" << f.edition << "\", \""
        << f.message << "\"}";
}

// Classifies under the name Spine.com; the path is checked separately in
// CopiesTheRunIntoTheReport.
Fields classified(const ProcessResult& result) {
    const ProbeReport report = SpineOutputClassifier().classify("Spine.com", result);
    return {report.status, report.launcherVersion, report.editorVersion, report.edition,
            report.message};
}

// Keeps the table rows short; the C string message becomes the std::string member.
Fields report(ProbeStatus status, std::optional<Version> launcher, std::optional<Version> editor,
              const std::string& edition, const char* message) {
    return {status, launcher, editor, edition, message};
}

// name labels the row in gtest output through the PrintTo below.
struct OutputCase {
    const char* name;
    ProcessResult result;
    Fields expected;
};

void PrintTo(const OutputCase& c, std::ostream* os) {
    *os << c.name;
}

class ClassifyTest : public testing::TestWithParam<OutputCase> {};

// Each row runs as its own test, compared through Fields.
TEST_P(ClassifyTest, Reports) {
    EXPECT_EQ(classified(GetParam().result), GetParam().expected);
}

// Rules the rows pin down: a Starting: or Launching: line beats a plain editor line even when the
// plain one comes first; a plain line counts only at a line's start after optional blanks, with
// Spine in exactly that case; a lone CR starts a line; only three version parts count and a suffix
// after the patch is skipped; the edition is the rest of that line after one blank or tab,
// untrimmed, ending at CR or LF. A timeout with a version gives ObservedButTimedOut, without one
// kStoppedEarly; a non-zero exit with a version gives LaunchFailed.
INSTANTIATE_TEST_SUITE_P(
    Table, ClassifyTest,
    testing::Values(
        OutputCase{
            "launcher only", finished("Spine Launcher 4.2.1"),
            report(ProbeStatus::Available, test::version(4, 2, 1), std::nullopt, "", kAvailable)},
        OutputCase{"starting line", finished("Starting: Spine 4.2.35 Standard"),
                   report(ProbeStatus::Available, std::nullopt, test::version(4, 2, 35), "Standard",
                          kAvailable)},
        OutputCase{
            "no blank after the colon", finished("Launching:Spine 4.1.0"),
            report(ProbeStatus::Available, std::nullopt, test::version(4, 1, 0), "", kAvailable)},
        OutputCase{"launcher and plain editor",
                   finished("Spine Launcher 4.2.1\nSpine 4.2.35 Extended"),
                   report(ProbeStatus::Available, test::version(4, 2, 1), test::version(4, 2, 35),
                          "Extended", kAvailable)},
        OutputCase{"starting line wins over an earlier plain editor",
                   finished("Spine 4.2.99 Deluxe\nStarting: Spine 4.2.10 Basic"),
                   report(ProbeStatus::Available, std::nullopt, test::version(4, 2, 10), "Basic",
                          kAvailable)},
        OutputCase{"CR LF ends the edition",
                   finished("Spine Launcher 4.2.1\r\nStarting: Spine 4.2.35 Professional\r\n"),
                   report(ProbeStatus::Available, test::version(4, 2, 1), test::version(4, 2, 35),
                          "Professional", kAvailable)},
        OutputCase{
            "lower case", finished("spine 4.2.35"),
            report(ProbeStatus::UnrecognizedOutput, std::nullopt, std::nullopt, "", kUnrecognized)},
        OutputCase{
            "upper case", finished("SPINE 4.2.35"),
            report(ProbeStatus::UnrecognizedOutput, std::nullopt, std::nullopt, "", kUnrecognized)},
        OutputCase{
            "four components", finished("Spine 4.2.1.7"),
            report(ProbeStatus::Available, std::nullopt, test::version(4, 2, 1), "", kAvailable)},
        OutputCase{
            "no patch", finished("Spine 4.2"),
            report(ProbeStatus::Available, std::nullopt, test::version(4, 2), "", kAvailable)},
        OutputCase{"edition is not trimmed", finished("Spine 4.2.35 Basic  "),
                   report(ProbeStatus::Available, std::nullopt, test::version(4, 2, 35), "Basic  ",
                          kAvailable)},
        OutputCase{
            "edition never comes from a later line",
            finished("Spine 4.2.35\n\n \t Pro Edition\nmore"),
            report(ProbeStatus::Available, std::nullopt, test::version(4, 2, 35), "", kAvailable)},
        OutputCase{
            "blank at the end of the version's line", finished("Spine 4.2.35 \r\nPro\r\n"),
            report(ProbeStatus::Available, std::nullopt, test::version(4, 2, 35), "", kAvailable)},
        OutputCase{"tab before the edition", finished("Spine 4.2.35\tEssential\n"),
                   report(ProbeStatus::Available, std::nullopt, test::version(4, 2, 35),
                          "Essential", kAvailable)},
        OutputCase{"update check before the editor's own line",
                   finished("Spine Launcher 3.8.81\r\n"
                            "Esoteric Software LLC (C) 2013-2020 | http://esotericsoftware.com\r\n"
                            "Windows 10 Enterprise x86 10.0\r\n"
                            "Up to date: Spine 3.8.82\r\n"
                            "Spine 3.8.82 Professional\r\n"
                            "NVIDIA Corporation, GeForce RTX 2060 SUPER/PCIe/SSE2, 4.6.0\r\n"),
                   report(ProbeStatus::Available, test::version(3, 8, 81), test::version(3, 8, 82),
                          "Professional", kAvailable)},
        OutputCase{
            "a version on an error line is no editor",
            finished("ERROR: Unable to start: Spine 3.8.99\n"
                     "ERROR: An unexpected error has occurred:\n"
                     "java.lang.IllegalStateException: broken\n"
                     "\tat com.example.Main.main(Main.java:10)\n"),
            report(ProbeStatus::UnrecognizedOutput, std::nullopt, std::nullopt, "", kUnrecognized)},
        OutputCase{
            "a version in the middle of a line is no editor",
            finished("Running Spine 4.2.35 Pro\n"),
            report(ProbeStatus::UnrecognizedOutput, std::nullopt, std::nullopt, "", kUnrecognized)},
        OutputCase{"blanks before the editor's line",
                   finished("Spine Launcher 4.2.1\n \t Spine 4.2.35 Pro\n"),
                   report(ProbeStatus::Available, test::version(4, 2, 1), test::version(4, 2, 35),
                          "Pro", kAvailable)},
        OutputCase{"a lone CR also begins a line", finished("loading 50%\rSpine 4.2.35 Pro"),
                   report(ProbeStatus::Available, std::nullopt, test::version(4, 2, 35), "Pro",
                          kAvailable)},
        OutputCase{"pre-release suffix before the edition",
                   finished("Spine Launcher 3.6.32\nMac OS X x86_64 10.12.6\n"
                            "Java 1.7.0_51 Esoteric Software\n64-bit Server VM\n"
                            "Spine 3.7.15-beta Professional\n"),
                   report(ProbeStatus::Available, test::version(3, 6, 32), test::version(3, 7, 15),
                          "Professional", kAvailable)},
        OutputCase{"pre-release suffix on a starting line",
                   finished("Starting: Spine 4.1.05-rc.1 Enterprise\r\n"),
                   report(ProbeStatus::Available, std::nullopt, test::version(4, 1, 5),
                          "Enterprise", kAvailable)},
        OutputCase{
            "suffix after the minor is no version part", finished("Spine 4.2-beta Pro"),
            report(ProbeStatus::Available, std::nullopt, test::version(4, 2), "", kAvailable)},
        OutputCase{"legacy launcher with launching and starting lines",
                   finished("Spine Launcher 3.5.12\r\nLaunching: Spine 3.5.51 Professional\r\n"
                            "Starting: Spine 3.5.51 Professional\r\n"),
                   report(ProbeStatus::Available, test::version(3, 5, 12), test::version(3, 5, 51),
                          "Professional", kAvailable)},
        OutputCase{
            "starting line ending in a blank", finished("Starting: Spine 4.2.35 \nPro"),
            report(ProbeStatus::Available, std::nullopt, test::version(4, 2, 35), "", kAvailable)},
        OutputCase{
            "line break at the end", finished("Spine 4.2.35\r\n"),
            report(ProbeStatus::Available, std::nullopt, test::version(4, 2, 35), "", kAvailable)},
        OutputCase{
            "two blanks at the end give a one-blank edition", finished("Spine 4.2.35  "),
            report(ProbeStatus::Available, std::nullopt, test::version(4, 2, 35), " ", kAvailable)},
        OutputCase{"timed out after the version", finished("Spine 4.2.35\n", 1, true),
                   report(ProbeStatus::ObservedButTimedOut, std::nullopt, test::version(4, 2, 35),
                          "", kTimedOut)},
        OutputCase{"timed out, exit code 0", finished("Spine Launcher 4.0.1", 0, true),
                   report(ProbeStatus::ObservedButTimedOut, test::version(4, 0, 1), std::nullopt,
                          "", kTimedOut)},
        OutputCase{
            "timed out without a version", finished("loading...", 1, true),
            report(ProbeStatus::UnrecognizedOutput, std::nullopt, std::nullopt, "", kStoppedEarly)},
        OutputCase{
            "timed out before printing anything", finished("", 1, true),
            report(ProbeStatus::UnrecognizedOutput, std::nullopt, std::nullopt, "", kStoppedEarly)},
        OutputCase{"a tab inside the edition stays", finished("Spine 4.2.35 Pro\tEdition\n"),
                   report(ProbeStatus::Available, std::nullopt, test::version(4, 2, 35),
                          "Pro\tEdition", kAvailable)},
        OutputCase{"an edition that begins with a control character is none",
                   finished("Spine 4.2.35 \vstatus: available\n", 1),
                   report(ProbeStatus::LaunchFailed, std::nullopt, test::version(4, 2, 35), "",
                          kFailureCode)},
        OutputCase{"failure code", finished("Spine 4.2.35\n", 1),
                   report(ProbeStatus::LaunchFailed, std::nullopt, test::version(4, 2, 35), "",
                          kFailureCode)},
        OutputCase{"negative failure code", finished("Spine 4.2.35\n", -1073741819),
                   report(ProbeStatus::LaunchFailed, std::nullopt, test::version(4, 2, 35), "",
                          kFailureCode)},
        OutputCase{"unparsable version keeps its edition", finished("Spine 99999999999.1 Ultimate"),
                   report(ProbeStatus::UnrecognizedOutput, std::nullopt, std::nullopt, "Ultimate",
                          kUnrecognized)},
        OutputCase{
            "unparsable start version, the editor's own line still counts",
            finished("Starting: Spine 99999999999.0 X\nSpine 4.2.1 Y"),
            report(ProbeStatus::Available, std::nullopt, test::version(4, 2, 1), "Y", kAvailable)},
        OutputCase{"unparsable start version and no editor line keep the start edition",
                   finished("Starting: Spine 99999999999.0 X\n"),
                   report(ProbeStatus::UnrecognizedOutput, std::nullopt, std::nullopt, "X",
                          kUnrecognized)},
        OutputCase{
            "launcher banner is not an editor", finished("Spine Launcher 4.2.1 Extra"),
            report(ProbeStatus::Available, test::version(4, 2, 1), std::nullopt, "", kAvailable)},
        OutputCase{"nothing at all", finished(""),
                   report(ProbeStatus::UnrecognizedOutput, std::nullopt, std::nullopt, "",
                          kUnrecognized)}));

// A result that never started is LaunchFailed without any search, so the version in its output is
// ignored; the runner's errorMessage becomes the message as it stands.
TEST(ClassifyTest, NotStartedSearchesNothing) {
    ProcessResult result;
    result.errorMessage = "CreateProcessW failed: 193";
    result.output = "Spine 4.2.35"; // not searched
    EXPECT_EQ(classified(result), report(ProbeStatus::LaunchFailed, std::nullopt, std::nullopt, "",
                                         "CreateProcessW failed: 193"));

    // With no error text the classifier falls back to its own fixed message.
    result.errorMessage.clear();
    EXPECT_EQ(classified(result), report(ProbeStatus::LaunchFailed, std::nullopt, std::nullopt, "",
                                         "Spine process could not be started."));
}

// Exit code 1 keeps the status at LaunchFailed so each case only tests where the edition stops:
// every breaker, single byte or multi-byte UTF-8, cuts it to Pro, and the status text after it
// stays out.
TEST(ClassifyTest, TheEditionNeverAddsAReportLine) {
    // Each of these ends a line for some reader (Python's splitlines among
    // them), so the edition ends before it.
    const std::string breakers[] = {"\v",       "\f",           "\x1c",        "\x1d",
                                    "\x1e",     "\x1b",         "\x7f",        std::string(1, '\0'),
                                    "\xc2\x85", "\xe2\x80\xa8", "\xe2\x80\xa9"};
    for (const std::string& breaker : breakers) {
        const ProcessResult result =
            finished("Spine 4.2.35 Pro" + breaker + "status: available\n", 1);
        // The streamed number is the breaker's first byte, to tell failing cases apart; the two
        // three-byte breakers share their first byte and print the same number.
        EXPECT_EQ(classified(result), report(ProbeStatus::LaunchFailed, std::nullopt,
                                             test::version(4, 2, 35), "Pro", kFailureCode))
            << static_cast<int>(static_cast<unsigned char>(breaker[0]));
    }
}

// leftBehind turns a clean exit with both versions into LaunchFailed, yet the versions and edition
// found stay in the report.
TEST(ClassifyTest, ProcessesLeftBehindAreNoSuccess) {
    ProcessResult result = finished("Spine Launcher 4.2.1\nSpine 4.2.35 Pro\n");
    result.leftBehind = true;
    EXPECT_EQ(classified(result),
              report(ProbeStatus::LaunchFailed, test::version(4, 2, 1), test::version(4, 2, 35),
                     "Pro", "Spine started processes that could not be stopped."));
}

// Path, timeout flag and exit code are copied as given, here next to an ObservedButTimedOut
// status; the relative path comes back unchanged.
TEST(ClassifyTest, CopiesTheRunIntoTheReport) {
    const ProbeReport report =
        SpineOutputClassifier().classify("dir/Spine.com", finished("Spine 4.2.35\n", 5, true));
    EXPECT_EQ(report.path, std::filesystem::path("dir/Spine.com"));
    EXPECT_TRUE(report.timedOut);
    EXPECT_EQ(report.exitCode, 5);
}

TEST(ClassifyTest, LongLineWithoutBreakIsNoProblem) {
    // Spine 4.2.35 plus its separating blank is 13 characters, so the whole output is exactly
    // kProcessOutputLimit long with no line break; the edition has to come back as the entire
    // tail, so no shorter cap applies to it.
    const std::string tail(kProcessOutputLimit - 13, 'x');
    const ProbeReport report =
        SpineOutputClassifier().classify("Spine.com", finished("Spine 4.2.35 " + tail));
    EXPECT_EQ(report.status, ProbeStatus::Available);
    EXPECT_EQ(report.edition, tail);
}

// findVersion writes the edition only when the pattern matches; on a match whose edition group
// took no part, the earlier value is still replaced.
TEST(FindVersionTest, LeavesTheEditionAloneWithoutAMatch) {
    const Regex pattern = compilePattern(kEditorPattern);
    std::string edition = "kept";
    EXPECT_FALSE(findVersion("nothing here", pattern, &edition));
    EXPECT_EQ(edition, "kept");
    EXPECT_TRUE(findVersion("Spine 4.2\n", pattern, &edition));
    EXPECT_EQ(edition, ""); // group 2 took no part: overwritten with empty
}

} // namespace
} // namespace hbk
