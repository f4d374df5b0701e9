/*
 * Probes a Spine executable. Anything that is not a regular file is reported as PathMissing
 * without being run. Otherwise the runner runs it once with --version in its own folder under the
 * given time limit, and the classifier turns the result into the report.
 */
#include "probe/SpineCliProbe.h"

#include "support/FileType.h"

namespace hbk {

ProbeReport SpineCliProbe::probe(const std::filesystem::path& executable,
                                 std::int64_t timeout) const {
    if (fileType(executable) != std::filesystem::file_type::regular) {
        ProbeReport report;
        report.path = executable;
        report.status = ProbeStatus::PathMissing;
        report.message = "Spine executable does not exist.";
        return report;
    }

    ProcessRequest request;
    request.executable = executable;
    request.arguments = {"--version"};
    request.workingDirectory = executable.parent_path();
    request.timeout = timeout;
    return classifier_.classify(executable, runner_.run(request));
}

} // namespace hbk
