/*
 * Gives the text names and meanings of probe and data statuses, and formats reports as "key:
 * value" lines. The names from toString are shared by the help text and the JSON reports.
 * formatProbeReport gives nothing when the path cannot be printed. leftOutMessage names the
 * nearest folder above that path which can be printed.
 */
#include "cli/Reports.h"

#include "support/PathText.h"

#include <iostream>
#include <string_view>

namespace hbk {

namespace {

void appendLine(std::string& out, std::string_view key, std::string_view value) {
    out += key;
    out += ": ";
    out += value;
    out += '\n';
}

} // namespace

std::string toString(ProbeStatus status) {
    switch (status) {
    case ProbeStatus::Available:
        return "available";
    case ProbeStatus::ObservedButTimedOut:
        return "observed-but-timed-out";
    case ProbeStatus::PathMissing:
        return "path-missing";
    case ProbeStatus::LaunchFailed:
        return "launch-failed";
    case ProbeStatus::UnrecognizedOutput:
        return "unrecognized-output";
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer.
    return "unknown";
}

std::string toString(DataFormat format) {
    switch (format) {
    case DataFormat::Json:
        return "json";
    case DataFormat::Skel:
        return "skel";
    case DataFormat::Unknown:
        // Unknown shares its name with out-of-range values through the fallback below.
        break;
    }
    return "unknown";
}

std::string toString(DataStatus status) {
    switch (status) {
    case DataStatus::Detected:
        return "detected";
    case DataStatus::FileMissing:
        return "file-missing";
    case DataStatus::InvalidData:
        return "invalid-data";
    case DataStatus::UnsupportedVersion:
        return "unsupported-version";
    }
    return "unknown";
}

std::string_view meaningOf(ProbeStatus status) {
    switch (status) {
    case ProbeStatus::Available:
        return "a version was recognised, and Spine ended in time with exit code 0";
    case ProbeStatus::ObservedButTimedOut:
        return "a version was recognised, but Spine hit the time limit";
    case ProbeStatus::PathMissing:
        return "the executable was gone when the probe looked again";
    case ProbeStatus::LaunchFailed:
        return "Spine did not start, ended with another exit code, or left processes running";
    case ProbeStatus::UnrecognizedOutput:
        return "nothing Spine printed was recognised, or it was stopped before a version";
    }
    // An out-of-range value has an empty meaning.
    return {};
}

std::string_view meaningOf(DataStatus status) {
    switch (status) {
    case DataStatus::Detected:
        return "the version is supported (by the runtime given with --runtime)";
    case DataStatus::FileMissing:
        return "the file, or a folder, could not be read";
    case DataStatus::InvalidData:
        return "no skeleton data, or no valid version in it";
    case DataStatus::UnsupportedVersion:
        return "the version is not supported";
    }
    return {};
}

std::optional<std::string> formatProbeReport(const ProbeReport& report) {
    // A path that cannot be turned into printable text makes the whole report unavailable, rather
    // than giving one with a garbled path.
    const std::optional<std::string> path = textFromPath(report.path);
    if (!path) {
        return std::nullopt;
    }
    std::string out;
    appendLine(out, "path", *path);
    appendLine(out, "status", toString(report.status));
    // launcher, editor and edition lines appear only when present; message is always written last,
    // even when empty.
    if (report.launcherVersion) {
        appendLine(out, "launcher", report.launcherVersion->toString());
    }
    if (report.editorVersion) {
        appendLine(out, "editor", report.editorVersion->toString());
    }
    if (!report.edition.empty()) {
        appendLine(out, "edition", report.edition);
    }
    appendLine(out, "message", report.message);
    return out;
}

std::string leftOutMessage(const std::filesystem::path& path) {
    std::string folder;
    // Walks up one parent at a time until a folder's text can be printed: for a/b/c where c cannot
    // be printed, a/b is tried first, then a. The checks stop at a path with no relative part or
    // no parent, and where parent_path gives the path itself.
    for (std::filesystem::path above = path;
         above.has_relative_path() && above.has_parent_path() && above != above.parent_path();) {
        above = above.parent_path();
        if (std::optional<std::string> text = textFromPath(above)) {
            folder = "in " + *text + ' ';
            break;
        }
    }
    // With no printable folder, folder stays empty and the message reads "a path cannot be printed
    // here".
    return "A report is left out: a path " + folder +
           "cannot be printed here; --format json prints every path.";
}

std::string formatDataReport(const DataReport& report) {
    std::string out;
    appendLine(out, "format", toString(report.format));
    appendLine(out, "status", toString(report.status));
    // The version line is written only when a version was found.
    if (report.version) {
        appendLine(out, "version", report.version->toString());
    }
    appendLine(out, "message", report.message);
    return out;
}

void printDataReport(const DataReport& report) {
    std::cout << formatDataReport(report);
}

} // namespace hbk
