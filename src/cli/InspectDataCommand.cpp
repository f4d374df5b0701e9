#include "CommandHandlers.h"
#include "cli/Reports.h"
#include "data/SkeletonDataInspector.h"
#include "discovery/PathForm.h"

namespace hbk {

// The path; further arguments are ignored.
int runInspectData(std::span<const NativeArgument> arguments) {
    const SkeletonDataInspector inspector;
    const DataReport report = inspector.inspect(argumentPath(arguments[0]));
    printDataReport(report);
    return report.status == DataStatus::Detected ? 0 : 1;
}

} // namespace hbk
