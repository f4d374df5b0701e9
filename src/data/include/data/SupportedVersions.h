#pragma once

#include "data/DataReport.h"
#include "version/Version.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hbk {

// The Spine runtime a project ships, as given: "X.Y" or "X.Y.Z" in decimal
// digits, the patch ignored. A runtime loads data of its own major.minor.
struct RuntimeVersion {
    std::int32_t major = 0;
    std::int32_t minor = 0;
    // "X.Y" as the user wrote it, for messages.
    std::string text;

    friend bool operator==(const RuntimeVersion&, const RuntimeVersion&) = default;
};

// Nothing for anything but digits, a dot and digits, and optionally a dot
// and digits again, within the 32-bit range.
std::optional<RuntimeVersion> parseRuntimeVersion(std::string_view text);

// Which data versions count as supported: by default the range the tool
// knows (3.8 without a patch or from patch 20 on, and 4.0 to 4.3); with a
// runtime, the runtime's major.minor. The 3.8 line keeps its own rule
// either way: no patch, or patch 20 or more.
class SupportedVersions {
public:
    SupportedVersions() = default;
    explicit SupportedVersions(RuntimeVersion runtime)
        : runtime_(std::move(runtime)) {}

    bool supports(const Version& version) const;

    // The report for a version found in a data file: Detected or
    // UnsupportedVersion, always with the version.
    DataReport report(DataFormat format, const Version& version) const;

private:
    std::optional<RuntimeVersion> runtime_;
};

} // namespace hbk
