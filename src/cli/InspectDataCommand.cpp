#include "CommandHandlers.h"
#include "InspectionRun.h"
#include "ReportFormat.h"
#include "cli/Reports.h"
#include "data/SkeletonDataInspector.h"
#include "data/SupportedVersions.h"
#include "runtime/ProjectSearch.h"
#include "support/FileType.h"
#include "support/PathForm.h"
#include "support/PathText.h"
#include "support/ReadThreads.h"

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hbk {

namespace {

// The runtime the project at the paths declares, as detect-runtime finds
// it, and the start of the summary that says where it comes from. Without
// one the gate is misconfigured, which must not read as a data failure:
// the reason is said and nothing is checked.
std::optional<RuntimeVersion> projectRuntime(const std::vector<NativeArgument>& arguments,
                                             std::string& summaryStart) {
    std::vector<std::filesystem::path> paths;
    for (const NativeArgument& argument : arguments) {
        paths.push_back(argumentPath(argument));
    }
    const ProjectDeclarations found = findDeclarations(paths);
    for (const std::string& unread : found.unread) {
        std::cerr << unread << '\n';
    }
    const RuntimeAgreement agreement = agreeOn(found.declarations);
    if (!agreement.runtime) {
        std::cerr << agreement.problem << " Name the runtime with --runtime X.Y.\n";
        return std::nullopt;
    }
    summaryStart = "Runtime " + agreement.runtime->toString() + " from " +
                   textFromPath(agreement.firstFile).value_or(utf8FromPath(agreement.firstFile));
    if (agreement.more != 0) {
        summaryStart += " and " + std::to_string(agreement.more) + " more";
    }
    if (agreement.unknown != 0) {
        summaryStart += "; " + std::to_string(agreement.unknown) + " unknown";
    }
    summaryStart += ". ";
    return agreement.runtime;
}

} // namespace

// One path that is no folder gives the one report (as JSON, an array of
// one; in the CI forms, a document of one); any other line gives a report
// for each file as it is made, and a summary.
int runInspectData(const CommandLine& line) {
    SupportedVersions versions;
    std::string summaryStart;
    if (const std::optional<NativeArgument> runtime = line.value("--runtime")) {
        const std::string text = asciiText(*runtime);
        const std::optional<RuntimeVersion> parsed =
            text == "auto" ? projectRuntime(line.arguments, summaryStart)
                           : parseRuntimeVersion(text);
        if (!parsed) {
            if (text != "auto") {
                std::cerr << "Invalid runtime version.\n";
            }
            return 2;
        }
        versions = SupportedVersions(*parsed);
    }
    const SkeletonDataInspector inspector(versions);
    const ReportFormat format = reportFormat(line);
    const bool quiet = line.value("--quiet").has_value();
    const std::unique_ptr<DataReportWriter> writer = dataReportWriter(format, quiet);

    if (line.arguments.size() == 1) {
        const std::filesystem::path path = argumentPath(line.arguments[0]);
        if (!isFolder(path)) {
            const DataReport report = inspector.inspect(path);
            const bool detected = report.status == DataStatus::Detected;
            if (format != ReportFormat::Text) {
                std::string out;
                writer->write(out, path, report);
                writer->finish(out);
                std::cout << out;
            } else if (!(quiet && detected)) {
                printDataReport(report);
            }
            return detected ? 0 : 1;
        }
    }
    InspectionRun run(inspector, *writer, readThreads(), summaryStart);
    try {
        for (const NativeArgument& argument : line.arguments) {
            run.inspectArgument(argumentPath(argument));
        }
    } catch (...) {
        // Out of memory, say: what was written still ends as a whole
        // document, and the error is told as it would be.
        run.endDocument();
        throw;
    }
    return run.finish();
}

} // namespace hbk
