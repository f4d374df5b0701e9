#include "CommandHandlers.h"
#include "InspectionRun.h"
#include "ReportFormat.h"
#include "cli/Reports.h"
#include "data/SkeletonDataInspector.h"
#include "data/SupportedVersions.h"
#include "support/FileType.h"
#include "support/PathForm.h"

#include <iostream>
#include <memory>
#include <optional>

namespace hbk {

// One path that is no folder gives the one report, as it always has (as
// JSON, an array of one; in the CI forms, a document of one); any other
// line gives a report for each file as it is made, and a summary.
int runInspectData(const CommandLine& line) {
    SupportedVersions versions;
    if (const std::optional<NativeArgument> runtime = line.value("--runtime")) {
        std::optional<RuntimeVersion> parsed = parseRuntimeVersion(asciiText(*runtime));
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
        if (fileType(path) != std::filesystem::file_type::directory) {
            const DataReport report = inspector.inspect(path);
            const bool detected = report.status == DataStatus::Detected;
            if (format != ReportFormat::Text) {
                writer->write(path, report);
                writer->finish();
            } else if (!(quiet && detected)) {
                printDataReport(report);
            }
            return detected ? 0 : 1;
        }
    }
    InspectionRun run(inspector, *writer);
    for (const NativeArgument& argument : line.arguments) {
        run.inspectArgument(argumentPath(argument));
    }
    return run.finish();
}

} // namespace hbk
