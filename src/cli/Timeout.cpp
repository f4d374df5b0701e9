/*
 * Parses a base-10 time limit: leading digits suffice, so "250ms" gives 250, while no digits or
 * overflow give nothing.
 */
#include "cli/Timeout.h"

#include <cerrno>
#include <cstdlib>

namespace hbk {

std::optional<std::int64_t> parseTimeout(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // errno is cleared first, because strtoll sets it only on failure and an old ERANGE would
    // otherwise reject a valid value.
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    if (end == begin || errno == ERANGE) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(value);
}

} // namespace hbk
