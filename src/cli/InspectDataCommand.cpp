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

// The runtime the project at the paths declares, as detect-runtime finds it.
struct ProjectRuntime {
    ProjectDeclarations found;
    RuntimeAgreement agreement;
};

ProjectRuntime agreedOn(ProjectDeclarations found) {
    ProjectRuntime project{std::move(found), {}};
    project.agreement = agreeOn(project.found.declarations);
    return project;
}

// Says what the search could not read; false, with the reason, when the
// project gives no one runtime: the gate is misconfigured, which must not
// read as a data failure.
bool toldRuntime(const ProjectRuntime& project) {
    for (const std::string& unread : project.found.unread) {
        std::cerr << unread << '\n';
    }
    if (!project.agreement.runtime) {
        std::cerr << project.agreement.problem << " Name the runtime with --runtime X.Y.\n";
        return false;
    }
    return true;
}

// "Runtime 4.2 from <file> and 2 more; 1 unknown. "
std::string summaryStart(const RuntimeAgreement& agreement) {
    std::string text =
        "Runtime " + agreement.runtime->toString() + " from " +
        textFromPath(agreement.firstFile).value_or(utf8FromPath(agreement.firstFile));
    if (agreement.more != 0) {
        text += " and " + std::to_string(agreement.more) + " more";
    }
    if (agreement.unknown != 0) {
        text += "; " + std::to_string(agreement.unknown) + " unknown";
    }
    return text + ". ";
}

// The gate against the runtime the project ships. One walk serves the
// reads and the search. The reports wait until the search has a runtime
// that any agreement must be (a lockfile's, say, read when its folder is
// listed), are judged by it, and are written once the search is done and
// agrees. When more wait than are kept, the search walks on its own, first.
int inspectAgainstTheProject(InspectionRun& run, const std::vector<std::filesystem::path>& paths) {
    std::optional<RuntimeVersion> promised;
    SearchBeside search(paths, [&](const RuntimeVersion& runtime) {
        promised = runtime;
        run.judgeBy(SupportedVersions(runtime));
    });
    std::optional<ProjectRuntime> project;
    const auto judge = [&] {
        project = agreedOn(search.finish());
        const std::optional<RuntimeVersion>& runtime = project->agreement.runtime;
        if (runtime && promised && *runtime != *promised) {
            // Only a declaration changed while the project was checked
            // breaks a promise: what was judged by it is dropped.
            project->agreement.runtime.reset();
            project->agreement.problem = "The project's declarations changed while it was "
                                         "checked: the runtime was " +
                                         promised->toString() + " and is " + runtime->toString() +
                                         ".";
        }
        if (project->agreement.runtime) {
            run.judgeBy(SupportedVersions(*project->agreement.runtime));
            run.release();
        } else {
            run.abandon();
        }
    };
    run.withhold(judge);
    for (std::size_t at = 0; at < paths.size(); ++at) {
        search.walked(run.inspectArgument(paths[at], search.beside(at)));
    }
    if (!project) {
        judge();
    }
    if (!toldRuntime(*project)) {
        return 2;
    }
    run.startSummaryWith(summaryStart(project->agreement));
    return run.finish();
}

} // namespace

// One path that is no folder gives the one report (as JSON, an array of
// one; in the CI forms, a document of one); any other line gives a report
// for each file as it is made, and a summary.
int runInspectData(const CommandLine& line) {
    std::vector<std::filesystem::path> paths;
    for (const NativeArgument& argument : line.arguments) {
        paths.push_back(argumentPath(argument));
    }
    SupportedVersions versions;
    bool fromProject = false;
    if (const std::optional<NativeArgument> runtime = line.value("--runtime")) {
        const std::string text = asciiText(*runtime);
        fromProject = text == "auto";
        const std::optional<RuntimeVersion> parsed = parseRuntimeVersion(text);
        if (!parsed && !fromProject) {
            std::cerr << "Invalid runtime version.\n";
            return 2;
        }
        if (parsed) {
            versions = SupportedVersions(*parsed);
        }
    }
    const ReportFormat format = reportFormat(line);
    const bool quiet = line.value("--quiet").has_value();
    const std::unique_ptr<DataReportWriter> writer = dataReportWriter(format, quiet);

    if (paths.size() == 1 && !isFolder(paths[0])) {
        if (fromProject) {
            const ProjectRuntime project = agreedOn(findDeclarations(paths));
            if (!toldRuntime(project)) {
                return 2;
            }
            versions = SupportedVersions(*project.agreement.runtime);
        }
        const DataReport report = SkeletonDataInspector(versions).inspect(paths[0]);
        const bool detected = report.status == DataStatus::Detected;
        if (format != ReportFormat::Text) {
            std::string out;
            writer->write(out, paths[0], report);
            writer->finish(out);
            std::cout << out;
        } else if (!(quiet && detected)) {
            printDataReport(report);
        }
        return detected ? 0 : 1;
    }
    const SkeletonDataInspector inspector(versions);
    InspectionRun run(inspector, *writer, threadedReadsPay() ? readThreads() : 0);
    try {
        if (fromProject) {
            return inspectAgainstTheProject(run, paths);
        }
        for (const std::filesystem::path& path : paths) {
            run.inspectArgument(path);
        }
        return run.finish();
    } catch (...) {
        // Out of memory, say: what was written still ends as a whole
        // document, and the error is told as it would be. Withheld reports
        // were judged by a runtime the search had not yet agreed on: the
        // document then holds none.
        const bool withheld = run.withholding();
        run.endDocument();
        if (withheld) {
            std::string none;
            dataReportWriter(format, quiet)->finish(none);
            std::cout << none;
        }
        throw;
    }
}

} // namespace hbk
