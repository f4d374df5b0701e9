// Path forms on Windows. The standard library of this build does not see
// "\\server\share", "\\?\" or "\\.\" as the start of a path, so its
// canonical forms would turn such a path into one on the current drive,
// which names a different file. Windows itself forms the full path here,
// and a form that does not name the same file is not used.
#include "FullPathName-win32.h"
#include "support/FileIdentity.h"
#include "support/PathForm.h"
#include "support/WindowsNames.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace hbk {

namespace fs = std::filesystem;

std::optional<std::wstring> fullPathName(const std::wstring& path) {
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) {
            return std::nullopt;
        }
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length); // too small: length is the size needed
    }
}

namespace {

bool isSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

} // namespace

fs::path normalizePath(const fs::path& path) {
    const std::optional<std::wstring> full = fullPathName(path.native());
    if (!full || !isSameFile(path, fs::path(*full))) {
        return path;
    }
    return {*full};
}

bool isAbsolutePath(const fs::path& path) {
    // "C:\..." or a path that begins with two separators: "\\server\share",
    // "\\?\..." and "\\.\...". "C:foo" and "\foo" depend on the current
    // drive or folder.
    const std::wstring& text = path.native();
    if (text.size() >= 2 && isSeparator(text[0]) && isSeparator(text[1])) {
        return true;
    }
    return text.size() >= 3 && text[1] == L':' && isSeparator(text[2]) &&
           ((text[0] >= L'A' && text[0] <= L'Z') || (text[0] >= L'a' && text[0] <= L'z'));
}

fs::path argumentPath(const fs::path::string_type& argument) {
    std::wstring text = argument;
    if (text.starts_with(LR"(\\?\)")) {
        std::replace(text.begin(), text.end(), L'/', L'\\');
    }
    return {std::move(text)};
}

std::optional<fs::path> withExtensionInstead(const fs::path& path, std::string_view from,
                                             std::string_view to) {
    const std::wstring wideFrom(from.begin(), from.end()); // extensions are ASCII
    if (!windowsReadsExtensionAs(path.native(), wideFrom)) {
        return std::nullopt;
    }
    const std::wstring_view name = windowsEffectiveName(path.native());
    std::wstring replaced(name.substr(0, name.size() - wideFrom.size()));
    replaced.append(to.begin(), to.end());
    return fs::path(std::move(replaced));
}

} // namespace hbk
