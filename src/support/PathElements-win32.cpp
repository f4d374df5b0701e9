/*
 * Splits a Windows path, once Windows has formed its full path, into a root ("C:" or
 * "\\server\share") and the names below it, so that a repository root and a path compare element
 * by element without letter case; it also joins elements back into a folder path or "/"-separated
 * UTF-8 text. "\\?\" and "\\.\" forms are stripped to the same root as their plain spelling.
 */
#include "FullPathName-win32.h"
#include "PathElements.h"
#include "support/Utf.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <string_view>

namespace hbk {

namespace fs = std::filesystem;

namespace {

bool isSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

bool isLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

std::vector<std::wstring> namesIn(std::wstring_view text) {
    std::vector<std::wstring> names;
    while (!text.empty()) {
        // find_first_of gives npos when no separator is left, so min makes the last name run to
        // the end; empty names between doubled separators are dropped.
        const std::size_t length = std::min(text.find_first_of(L"\\/"), text.size());
        if (length != 0) {
            names.emplace_back(text.substr(0, length));
        }
        text.remove_prefix(std::min(length + 1, text.size()));
    }
    return names;
}

} // namespace

PathElements absoluteElements(const fs::path& path) {
    if (path.empty()) {
        return {};
    }
    const std::optional<std::wstring> full = fullPathName(path.native());
    if (!full) {
        return {};
    }
    std::wstring_view rest = *full;
    bool unc = false;
    if (rest.size() >= 4 && isSeparator(rest[0]) && isSeparator(rest[1]) &&
        (rest[2] == L'?' || rest[2] == L'.') && isSeparator(rest[3])) {
        // "\\?\" and "\\.\" hand the rest to the system as written; it names
        // what the plain form names: "\\?\C:\x" is C:\x, and
        // "\\?\UNC\server\share" is \\server\share.
        rest.remove_prefix(4);
        // Only "UNC" in any letter case followed by a separator marks a share: "\\?\UNC\srv\sh\x"
        // leaves "srv\sh\x".
        if (rest.size() >= 4 && isSeparator(rest[3]) &&
            CompareStringOrdinal(rest.data(), 3, L"UNC", 3, TRUE) == CSTR_EQUAL) {
            rest.remove_prefix(4);
            unc = true;
        }
    } else if (rest.size() >= 2 && isSeparator(rest[0]) && isSeparator(rest[1])) {
        rest.remove_prefix(2);
        unc = true;
    }
    PathElements elements;
    if (!unc) {
        if (rest.size() < 2 || !isLetter(rest[0]) || rest[1] != L':' ||
            (rest.size() > 2 && !isSeparator(rest[2]))) {
            return {}; // a volume or device name: no drive or share to compare
        }
        elements.emplace_back(rest.substr(0, 2));
        rest.remove_prefix(2);
    }
    std::vector<std::wstring> names = namesIn(rest);
    if (unc) {
        // A share root needs both server and share names: "\\server" alone yields nothing.
        if (names.size() < 2) {
            return {};
        }
        // Server and share form a single root element, so ".." below it cannot climb out of the
        // share.
        elements.push_back(L"\\\\" + names[0] + L"\\" + names[1]);
        names.erase(names.begin(), names.begin() + 2);
    }
    for (std::wstring& name : names) {
        // Folded already, except in a "\\?\" path, which Windows leaves as
        // written.
        if (name == L".") {
            continue;
        }
        if (name == L"..") {
            // ".." stops at the root element.
            if (elements.size() > 1) {
                elements.pop_back();
            }
            continue;
        }
        elements.push_back(std::move(name));
    }
    return elements;
}

bool sameElement(const std::wstring& first, const std::wstring& second) {
    // CompareStringOrdinal takes int lengths, so longer text is refused before the cast; TRUE
    // makes the comparison ignore letter case.
    if (first.size() != second.size() || first.size() > static_cast<std::size_t>(INT_MAX)) {
        return false;
    }
    const int length = static_cast<int>(first.size());
    return CompareStringOrdinal(first.data(), length, second.data(), length, TRUE) == CSTR_EQUAL;
}

fs::path folderOf(const PathElements& elements, std::size_t count) {
    std::wstring folder;
    for (std::size_t i = 0; i < count && i < elements.size(); ++i) {
        // Each element is followed by "\", so a drive alone becomes "C:\", the drive's root rather
        // than its current folder.
        folder += elements[i];
        folder += L'\\';
    }
    return {std::move(folder)};
}

std::string slashedUtf8(const fs::path& path) {
    std::string text = utf8FromWide(path.native());
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

std::string slashedUtf8(const PathElements& elements, std::size_t first) {
    std::wstring text;
    for (std::size_t i = first; i < elements.size(); ++i) {
        if (i != first) {
            text += L'/';
        }
        text += elements[i];
    }
    return utf8FromWide(text);
}

} // namespace hbk
