#include "data/SupportedVersions.h"

#include <cstddef>

namespace hbk {

namespace {

// Patches before 20 of 3.8 wrote data that 3.8 runtimes do not load.
bool supportedWithinItsLine(const Version& version) {
    return version.major != 3 || version.minor != 8 || !version.patch || *version.patch >= 20;
}

// Decimal digits only, within the 32-bit range.
std::optional<std::int32_t> parseDigits(std::string_view text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    return parseInt(text);
}

} // namespace

std::optional<RuntimeVersion> parseRuntimeVersion(std::string_view text) {
    const std::size_t firstDot = text.find('.');
    if (firstDot == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t secondDot = text.find('.', firstDot + 1);
    const std::string_view majorMinor = text.substr(0, secondDot);
    const std::optional<std::int32_t> major = parseDigits(text.substr(0, firstDot));
    const std::optional<std::int32_t> minor = parseDigits(majorMinor.substr(firstDot + 1));
    if (!major || !minor ||
        (secondDot != std::string_view::npos && !parseDigits(text.substr(secondDot + 1)))) {
        return std::nullopt;
    }
    return RuntimeVersion{*major, *minor, std::string(majorMinor)};
}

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
            runtime_
                ? "Spine data version does not match the runtime version " + runtime_->text + "."
                : "Spine data version is outside the supported range."};
}

} // namespace hbk
