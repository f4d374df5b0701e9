/*
 * Checks the names of status and format values and the line-by-line text reports for probes and
 * data files. toString maps each enumerator to a lowercase hyphenated name and any other number to
 * unknown. formatProbeReport and formatDataReport write one "key: value" line per field in a fixed
 * order. They leave out absent versions and an empty edition but always write the message.
 */
#include "cli/Reports.h"

#include <gtest/gtest.h>

namespace hbk {
namespace {

// The patch stays absent unless given, so version(4, 2) prints as 4.2.
Version version(std::int32_t major, std::int32_t minor, std::optional<std::int32_t> patch = {}) {
    return Version{major, minor, patch};
}

TEST(StatusNamesTest, NamesEveryValueAndUnknownOutside) {
    EXPECT_EQ(toString(ProbeStatus::Available), "available");
    EXPECT_EQ(toString(ProbeStatus::ObservedButTimedOut), "observed-but-timed-out");
    EXPECT_EQ(toString(ProbeStatus::PathMissing), "path-missing");
    EXPECT_EQ(toString(ProbeStatus::LaunchFailed), "launch-failed");
    EXPECT_EQ(toString(ProbeStatus::UnrecognizedOutput), "unrecognized-output");
    // Numbers outside the enum, just past the last value or negative, fall back to unknown.
    EXPECT_EQ(toString(static_cast<ProbeStatus>(5)), "unknown");
    EXPECT_EQ(toString(static_cast<ProbeStatus>(-1)), "unknown");

    EXPECT_EQ(toString(DataFormat::Json), "json");
    EXPECT_EQ(toString(DataFormat::Skel), "skel");
    EXPECT_EQ(toString(DataFormat::Unknown), "unknown");
    EXPECT_EQ(toString(static_cast<DataFormat>(7)), "unknown");

    EXPECT_EQ(toString(DataStatus::Detected), "detected");
    EXPECT_EQ(toString(DataStatus::FileMissing), "file-missing");
    EXPECT_EQ(toString(DataStatus::InvalidData), "invalid-data");
    EXPECT_EQ(toString(DataStatus::UnsupportedVersion), "unsupported-version");
    EXPECT_EQ(toString(static_cast<DataStatus>(4)), "unknown");
}

TEST(ProbeReportTest, LeavesOutAbsentVersionsAndEmptyEdition) {
    ProbeReport report;
    report.path = "Spine.com";
    report.status = ProbeStatus::PathMissing;
    report.message = "Spine executable does not exist.";
    // A nonzero exit code still gets no line in the text report.
    report.exitCode = 7;
    EXPECT_EQ(formatProbeReport(report), "path: Spine.com\n"
                                         "status: path-missing\n"
                                         "message: Spine executable does not exist.\n");
}

TEST(ProbeReportTest, PrintsVersionsAndEditionInOrder) {
    ProbeReport report;
    report.path = "Spine.com";
    report.status = ProbeStatus::Available;
    report.launcherVersion = version(4, 2);
    report.editorVersion = version(4, 2, 35);
    // The edition is printed as given, its blanks kept, after the single space that follows the
    // colon.
    report.edition = " Professional  ";
    report.message = "Spine CLI probe succeeded.";
    EXPECT_EQ(formatProbeReport(report), "path: Spine.com\n"
                                         "status: available\n"
                                         "launcher: 4.2\n"
                                         "editor: 4.2.35\n"
                                         "edition:  Professional  \n"
                                         "message: Spine CLI probe succeeded.\n");
}

TEST(ProbeReportTest, EmptyMessageStillGetsItsLine) {
    ProbeReport report;
    report.path = "x";
    // 42 lies outside the enum and prints as unknown; with no versions, no edition and an empty
    // message, only the three lines that are always written remain.
    report.status = static_cast<ProbeStatus>(42);
    EXPECT_EQ(formatProbeReport(report), "path: x\nstatus: unknown\nmessage: \n");
}

TEST(DataReportTest, MissingFileHasNoVersionLine) {
    // With no version, nothing stands between the status line and the message line.
    const DataReport report{DataFormat::Unknown, DataStatus::FileMissing, std::nullopt,
                            "Skeleton data file could not be opened."};
    EXPECT_EQ(formatDataReport(report), "format: unknown\n"
                                        "status: file-missing\n"
                                        "message: Skeleton data file could not be opened.\n");
}

TEST(DataReportTest, UnsupportedVersionKeepsItsVersionLine) {
    // A version outside the supported range is still printed, all three parts of it.
    const DataReport report{DataFormat::Skel, DataStatus::UnsupportedVersion, version(3, 7, 94),
                            "Spine data version is outside the supported range."};
    EXPECT_EQ(formatDataReport(report),
              "format: skel\n"
              "status: unsupported-version\n"
              "version: 3.7.94\n"
              "message: Spine data version is outside the supported range.\n");
}

TEST(DataReportTest, EmptyMessageStillGetsItsLine) {
    const DataReport report{DataFormat::Json, DataStatus::InvalidData, std::nullopt, ""};
    EXPECT_EQ(formatDataReport(report), "format: json\nstatus: invalid-data\nmessage: \n");
}

} // namespace
} // namespace hbk
