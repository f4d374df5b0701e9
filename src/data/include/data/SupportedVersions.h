#pragma once

#include "data/DataReport.h"
#include "version/RuntimeVersion.h"
#include "version/Version.h"

#include <optional>

namespace hbk {

// Which data versions count as supported: by default the range the tool
// knows (3.8 without a patch or from patch 20 on, and 4.0 to 4.3); with a
// runtime, the runtime's major.minor. The 3.8 line keeps its own rule
// either way: no patch, or patch 20 or more.
class SupportedVersions {
public:
    SupportedVersions() = default;
    explicit SupportedVersions(RuntimeVersion runtime)
        : runtime_(runtime) {}

    bool supports(const Version& version) const;

    // The report for a version found in a data file: Detected or
    // UnsupportedVersion, always with the version.
    DataReport report(DataFormat format, const Version& version) const;

private:
    std::optional<RuntimeVersion> runtime_;
};

} // namespace hbk
