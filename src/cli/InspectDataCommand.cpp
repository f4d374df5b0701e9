#include "CommandHandlers.h"
#include "InspectionRun.h"
#include "cli/Reports.h"
#include "data/SkeletonDataInspector.h"
#include "data/SupportedVersions.h"
#include "support/FileType.h"
#include "support/PathForm.h"

#include <iostream>
#include <optional>
#include <string>

namespace hbk {

// One path that is no folder gives the one report (as JSON, an array of
// one); any other line gives a report for each file as it is made, and a
// summary.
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

    if (line.arguments.size() == 1) {
        const std::filesystem::path path = argumentPath(line.arguments[0]);
        if (!isFolder(path)) {
            const DataReport report = inspector.inspect(path);
            if (jsonRequested(line)) {
                std::string out;
                JsonReports json;
                json.write(out, path, report);
                json.finish(out);
                std::cout << out;
            } else {
                printDataReport(report);
            }
            return report.status == DataStatus::Detected ? 0 : 1;
        }
    }
    TextStanzas text;
    JsonReports json;
    InspectionRun run(inspector, jsonRequested(line) ? static_cast<DataReportWriter&>(json) : text);
    for (const NativeArgument& argument : line.arguments) {
        run.inspectArgument(argumentPath(argument));
    }
    return run.finish();
}

} // namespace hbk
