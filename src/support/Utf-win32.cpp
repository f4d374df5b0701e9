/*
 * Converts between UTF-8 and UTF-16 through Windows' calls, each run twice: once to measure, once
 * to fill.
 */
#include "support/Utf.h"

#include <windows.h>

#include <climits>
#include <stdexcept>

namespace hbk {

namespace {

// The Windows calls take int lengths, so longer text throws length_error instead of being cut
// short.
int checkedLength(std::size_t size) {
    if (size > static_cast<std::size_t>(INT_MAX)) {
        throw std::length_error("text too long to convert");
    }
    return static_cast<int>(size);
}

} // namespace

// No MB_ERR_INVALID_CHARS or WC_ERR_INVALID_CHARS: Windows then puts
// U+FFFD where the input is invalid and converts the rest.
std::wstring wideFromUtf8(std::string_view text) {
    // Empty text returns at once, since a zero length makes the Windows call fail rather than
    // report zero.
    if (text.empty()) {
        return {};
    }
    const int length = checkedLength(text.size());
    const int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), units);
    return wide;
}

std::string utf8FromWide(std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    const int length = checkedLength(text.size());
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, narrow.data(), bytes, nullptr, nullptr);
    return narrow;
}

} // namespace hbk
