#include "probe/SpineOutputClassifier.h"

#include "probe/SpineOutputPatterns.h"
#include "support/ReportLine.h"

namespace hbk {

namespace {

struct ProbePatterns {
    Regex launcher;
    Regex editorStart;
    Regex editor;
};

// All three are compiled together, the first time output is searched.
const ProbePatterns& probePatterns() {
    static const ProbePatterns patterns{compilePattern(kLauncherPattern),
                                        compilePattern(kEditorStartPattern),
                                        compilePattern(kEditorPattern)};
    return patterns;
}

} // namespace

std::optional<Version> findVersion(const std::string& text, const Regex& pattern,
                                   std::string* edition) {
    RegexMatch match;
    if (!searchPattern(text, pattern, match)) {
        return std::nullopt;
    }
    if (edition != nullptr && match.size() > 2) {
        // The edition ends where a reader would see its line end, at the
        // first control character but a tab, so that it can never add a
        // report line of its own.
        const std::string_view rest = groupText(match, 2);
        *edition = std::string(rest.substr(0, lineSafeLength(rest, Tabs::Kept)));
    }
    return parseVersion(groupText(match, 1));
}

ProbeReport SpineOutputClassifier::classify(const std::filesystem::path& executable,
                                            const ProcessResult& result) const {
    ProbeReport report;
    report.path = executable;
    report.started = result.started;
    report.timedOut = result.timedOut;
    report.exitCode = result.exitCode;

    if (!result.started) {
        report.status = ProbeStatus::LaunchFailed;
        report.message = result.errorMessage.empty() ? "Spine process could not be started."
                                                     : result.errorMessage;
        return report;
    }

    const ProbePatterns& patterns = probePatterns();
    report.launcherVersion = findVersion(result.output, patterns.launcher, nullptr);
    report.editorVersion = findVersion(result.output, patterns.editorStart, &report.edition);
    if (!report.editorVersion) {
        report.editorVersion = findVersion(result.output, patterns.editor, &report.edition);
    }

    if (result.leftBehind) {
        // Whatever it printed, the run did not end cleanly.
        report.status = ProbeStatus::LaunchFailed;
        report.message = "Spine started processes that could not be stopped.";
    } else if (!report.launcherVersion && !report.editorVersion) {
        // Spine is a Java program: a slow machine can take longer than the
        // limit just to start it.
        report.status = ProbeStatus::UnrecognizedOutput;
        report.message =
            report.timedOut
                ? "The process was stopped at the time limit before it printed a Spine version."
                : "Process started, but its output was not recognized as Spine.";
    } else if (report.timedOut) {
        report.status = ProbeStatus::ObservedButTimedOut;
        report.message = "Spine was detected, but the version probe timed out.";
    } else if (report.exitCode != 0) {
        report.status = ProbeStatus::LaunchFailed;
        report.message = "Spine was detected, but the process returned a failure code.";
    } else {
        report.status = ProbeStatus::Available;
        report.message = "Spine CLI probe succeeded.";
    }
    return report;
}

} // namespace hbk
