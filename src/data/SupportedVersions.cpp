/*
 * Decides whether a data file's Spine version is supported and builds the report for it. report
 * calls supports, which with a runtime set requires the runtime's major.minor and otherwise
 * accepts only 3.8 and 4.0 to 4.3. The 3.8 patch rule is applied in both cases.
 */
#include "data/SupportedVersions.h"

#include <cstdint>

namespace hbk {

namespace {

// Patches before 20 of 3.8 wrote data that 3.8 runtimes do not load.
bool supportedWithinItsLine(const Version& version) {
    // For example, 3.8.19 fails, while 3.8.20 and a bare 3.8 pass. Any other major.minor passes
    // here and is judged by the caller.
    return version.major != 3 || version.minor != 8 || !version.patch || *version.patch >= 20;
}

} // namespace

bool SupportedVersions::supports(const Version& version) const {
    if (runtime_) {
        return version.major == runtime_->major && version.minor == runtime_->minor &&
               supportedWithinItsLine(version);
    }
    if (version.major == 3) {
        return version.minor == 8 && supportedWithinItsLine(version);
    }
    if (version.major == 4) {
        // Unsigned, so that a negative minor falls outside.
        return static_cast<std::uint32_t>(version.minor) <= 3;
    }
    return false;
}

DataReport SupportedVersions::report(DataFormat format, const Version& version) const {
    if (supports(version)) {
        return {format, DataStatus::Detected, version, "Spine data version detected."};
    }
    return {format, DataStatus::UnsupportedVersion, version,
            runtime_ ? "Spine data version does not match the runtime version " +
                           runtime_->toString() + "."
                     : "Spine data version is outside the supported range."};
}

} // namespace hbk
