/*
 * Splits a POSIX path into the root "/" and the names below it, made absolute and folded by text
 * alone, and joins elements back into a folder path or slash-separated text; elements compare byte
 * for byte, and path text passes through as its own bytes.
 */
#include "PathElements.h"

#include <string_view>
#include <system_error>

namespace hbk {

namespace fs = std::filesystem;

PathElements absoluteElements(const fs::path& path) {
    if (path.empty()) {
        return {};
    }
    // Split by hand: a path's own iteration, or its copy, makes a path of
    // each name.
    std::string_view rest = path.native();
    fs::path joined;
    // A relative path is first joined to the current folder; when that fails, as when the current
    // folder cannot be read, no elements come back.
    if (!path.is_absolute()) {
        std::error_code error;
        joined = fs::absolute(path, error);
        if (error) {
            return {};
        }
        rest = joined.native();
    }
    PathElements elements{"/"};
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view name = rest.substr(0, slash);
        // With no slash left the last name takes the rest; "a//b" yields an empty name that is
        // skipped, and a trailing slash simply ends the loop.
        rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
        if (name.empty() || name == ".") {
            continue;
        }
        if (name == "..") {
            // ".." never removes the root: "/../x" gives "/", "x".
            if (elements.size() > 1) {
                elements.pop_back();
            }
            continue;
        }
        elements.emplace_back(name);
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

std::string slashedUtf8(const PathElements& elements, std::size_t first) {
    std::string text;
    for (std::size_t i = first; i < elements.size(); ++i) {
        if (i != first) {
            text += '/';
        }
        text += elements[i];
    }
    return text;
}

} // namespace hbk
