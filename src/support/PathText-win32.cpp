#include "support/PathText.h"
#include "support/ReportLine.h"
#include "support/Utf.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <string>

namespace hbk {

namespace {

// libstdc++ on MinGW converts paths to narrow text as UTF-8, so the tool
// does the code page conversion itself.
UINT fileSystemCodePage() {
    if (___lc_codepage_func() == CP_UTF8) {
        return CP_UTF8;
    }
    return AreFileApisANSI() ? CP_ACP : CP_OEMCP;
}

} // namespace

std::optional<std::filesystem::path> environmentPath(const char* name) {
    // The value is read wide, as Windows keeps it.
    const wchar_t* value = _wgetenv(wideFromUtf8(name).c_str());
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::filesystem::path(value);
}

std::optional<std::string> textFromPath(const std::filesystem::path& path) {
    const std::wstring& wide = path.native();
    // A line break in a printed path would add report lines of its own;
    // the characters are judged before the code page makes bytes of them.
    if (std::any_of(wide.begin(), wide.end(), [](wchar_t c) { return breaksLine(c); }) ||
        wide.size() > static_cast<std::size_t>(INT_MAX)) {
        return std::nullopt;
    }
    if (wide.empty()) {
        return std::string();
    }
    const UINT codePage = fileSystemCodePage();
    const auto length = static_cast<int>(wide.size());
    // UTF-8 reports unpaired surrogates through WC_ERR_INVALID_CHARS; the
    // other code pages report a character they lack through the default-char
    // flag, with best-fit mapping off so that nothing is silently replaced.
    const bool utf8 = codePage == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultOut = utf8 ? nullptr : &usedDefault;
    const int bytes = WideCharToMultiByte(codePage, flags, wide.data(), length, nullptr, 0, nullptr,
                                          usedDefaultOut);
    if (bytes <= 0 || usedDefault) {
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(codePage, flags, wide.data(), length, text.data(), bytes, nullptr, nullptr);
    return text;
}

std::string utf8FromPath(const std::filesystem::path& path) {
    return utf8FromWide(path.native());
}

} // namespace hbk
