/*
 * Turns runtime version text into its major and minor numbers, checking a patch only for being
 * digits before dropping it; toString writes the two numbers back.
 */
#include "version/RuntimeVersion.h"

#include "version/Version.h"

#include <cstddef>

namespace hbk {

namespace {

// Decimal digits only, within the 32-bit range.
std::optional<std::int32_t> parseDigits(std::string_view text) {
    // Digits only, so a "-" that parseInt would take is refused here, and empty text fails.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    return parseInt(text);
}

} // namespace

std::string RuntimeVersion::toString() const {
    return std::to_string(major) + '.' + std::to_string(minor);
}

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
    return RuntimeVersion{*major, *minor};
}

} // namespace hbk
