#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace hbk {

// strtoll in base 10: leading white space, one optional sign, then digits as
// far as they go; the rest is ignored. Nothing when there is no digit or the
// value leaves the signed 64-bit range.
std::optional<std::int64_t> parseTimeout(const std::string& text);

} // namespace hbk
