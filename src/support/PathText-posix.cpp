#include "support/PathText.h"
#include "support/ReportLine.h"

#include <cstdlib>

namespace hbk {

std::optional<std::filesystem::path> environmentPath(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::filesystem::path(value);
}

std::optional<std::string> textFromPath(const std::filesystem::path& path) {
    // A line break in a printed path would add report lines of its own.
    // Paths are bytes here; read as UTF-8, as terminals and scripts mostly
    // read them, they must not break lines either.
    const std::string& text = path.native();
    if (lineSafeLength(text, Tabs::Refused) != text.size()) {
        return std::nullopt;
    }
    return text;
}

std::string utf8FromPath(const std::filesystem::path& path) {
    return path.native();
}

} // namespace hbk
