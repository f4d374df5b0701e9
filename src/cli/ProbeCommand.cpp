#include "CommandHandlers.h"
#include "cli/ReportJson.h"
#include "cli/Reports.h"
#include "cli/Timeout.h"
#include "discovery/SpineLocator.h"
#include "probe/SpineCliProbe.h"
#include "process/ProcessRunner.h"
#include "support/PathForm.h"

#include <iostream>
#include <memory>
#include <system_error>
#include <vector>

namespace hbk {

namespace {

// The report's path, so that it names the file from anywhere. A relative
// path is left by discovery only when the system cannot resolve it (a
// current folder deeper than Linux resolves): the probe could reach the
// file only so, and the report prints it joined to the current folder.
std::filesystem::path printedPath(const std::filesystem::path& path) {
    if (isAbsolutePath(path)) {
        return path;
    }
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute;
}

} // namespace

// The path, then an optional time limit; further arguments are ignored.
int runProbe(const CommandLine& line) {
    const std::vector<NativeArgument>& arguments = line.arguments;
    const SpineLocator locator;
    const std::optional<std::filesystem::path> executable =
        locator.resolveExecutable(argumentPath(arguments[0]));
    if (!executable) {
        std::cerr << "The supplied path does not contain a Spine executable.\n";
        return 1;
    }
    std::int64_t timeout = kDefaultTimeoutMs;
    if (arguments.size() >= 2) {
        const std::optional<std::int64_t> parsed = parseTimeout(asciiText(arguments[1]));
        if (!parsed) {
            std::cerr << "Invalid timeout.\n";
            return 2;
        }
        timeout = *parsed;
    }
    // The report goes before the runner it came from.
    const std::unique_ptr<IProcessRunner> runner = createProcessRunner();
    const SpineCliProbe probe(*runner);
    ProbeReport report = probe.probe(*executable, timeout);
    report.path = printedPath(report.path);
    if (jsonRequested(line)) {
        std::cout << jsonText(probeJson(report), 2) << '\n';
    } else {
        printProbeReport(report);
    }
    return report.status == ProbeStatus::Available ? 0 : 1;
}

} // namespace hbk
