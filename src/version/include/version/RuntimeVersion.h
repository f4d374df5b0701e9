#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hbk {

// The Spine runtime a project ships, by its major.minor: a runtime loads
// data of its own major.minor only.
struct RuntimeVersion {
    std::int32_t major = 0;
    std::int32_t minor = 0;

    // "X.Y" in shortest decimal form, whatever zeros the text it came from had.
    std::string toString() const;

    friend bool operator==(const RuntimeVersion&, const RuntimeVersion&) = default;
};

// "X.Y" or "X.Y.Z" in decimal digits, the patch ignored; nothing for
// anything else, or for a number beyond the 32-bit range.
std::optional<RuntimeVersion> parseRuntimeVersion(std::string_view text);

} // namespace hbk
