#include "CommandHandlers.h"
#include "InspectionRun.h"
#include "ReportFormat.h"
#include "cli/Reports.h"
#include "data/SkeletonDataInspector.h"
#include "data/SupportedVersions.h"
#include "support/FileType.h"
#include "support/PathForm.h"
#include "support/ReadThreads.h"

#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace hbk {

// One path that is no folder gives the one report (as JSON, an array of
// one; in the CI forms, a document of one); any other line gives a report
// for each file as it is made, and a summary.
int runInspectData(const CommandLine& line) {
    SupportedVersions versions;
    if (const std::optional<NativeArgument> runtime = line.value("--runtime")) {
        const std::optional<RuntimeVersion> parsed = parseRuntimeVersion(asciiText(*runtime));
        if (!parsed) {
            std::cerr << "Invalid runtime version.\n";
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
    InspectionRun run(inspector, *writer, readThreads());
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
