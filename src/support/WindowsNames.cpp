#include "support/WindowsNames.h"

#include <algorithm>

namespace hbk {

namespace {

// The extensions asked about are ASCII, and no other character folds to an
// ASCII letter in the file system's case rules, so ASCII folding suffices.
wchar_t lowerAscii(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

} // namespace

std::wstring_view windowsEffectiveName(std::wstring_view path) {
    const std::size_t last = path.find_last_not_of(L". ");
    return last == std::wstring_view::npos ? std::wstring_view() : path.substr(0, last + 1);
}

bool windowsReadsExtensionAs(std::wstring_view path, std::wstring_view extension) {
    const std::wstring_view name = windowsEffectiveName(path);
    if (extension.empty() || name.size() < extension.size()) {
        return false;
    }
    const std::wstring_view tail = name.substr(name.size() - extension.size());
    return std::equal(tail.begin(), tail.end(), extension.begin(), extension.end(),
                      [](wchar_t a, wchar_t b) { return lowerAscii(a) == lowerAscii(b); });
}

} // namespace hbk
