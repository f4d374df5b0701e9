#include "PathElements.h"

#include <system_error>

namespace hbk {

namespace fs = std::filesystem;

PathElements absoluteElements(const fs::path& path) {
    if (path.empty()) {
        return {};
    }
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    if (error) {
        return {};
    }
    PathElements elements;
    for (const fs::path& element : absolute) {
        const std::string& name = element.native();
        // An empty name stands for a "/" at the end.
        if (name.empty() || name == ".") {
            continue;
        }
        if (name == "..") {
            if (elements.size() > 1) {
                elements.pop_back();
            }
            continue;
        }
        elements.push_back(name);
    }
    return elements;
}

bool sameElement(const std::string& first, const std::string& second) {
    return first == second;
}

fs::path folderOf(const PathElements& elements, std::size_t count) {
    fs::path folder;
    for (std::size_t i = 0; i < count && i < elements.size(); ++i) {
        folder /= elements[i];
    }
    return folder;
}

std::string slashedUtf8(const fs::path& path) {
    return path.native();
}

} // namespace hbk
