#include "FolderListing.h"
#include "support/ReparseTag.h"
#include "support/ScopedHandle.h"

#include <windows.h>

#include <string_view>

namespace hbk {

namespace fs = std::filesystem;

namespace {

// A search of a folder, closed on every way out.
struct FindTraits {
    using Handle = HANDLE;
    static Handle invalid() { return INVALID_HANDLE_VALUE; }
    static bool isValid(Handle handle) { return handle != INVALID_HANDLE_VALUE; }
    static void release(Handle handle) { FindClose(handle); }
};
using FindHandle = ScopedHandle<FindTraits>;

// A link (see reparseTagIsLink) is found by following it, and a folder it
// names is not walked.
fs::file_type typeOf(const WIN32_FIND_DATAW& entry) {
    const DWORD attributes = entry.dwFileAttributes;
    const DWORD tag = entry.dwReserved0; // the reparse tag, for a reparse point
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && reparseTagIsLink(tag)) {
        return fs::file_type::symlink;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? fs::file_type::directory
                                                        : fs::file_type::regular;
}

} // namespace

bool listFolder(const fs::path& folder, std::vector<FolderEntry>& entries) {
    // The listing's attributes tell folders, files and links apart, so no
    // entry needs a question of its own.
    WIN32_FIND_DATAW data{};
    const FindHandle find(FindFirstFileExW((folder / L"*").c_str(), FindExInfoBasic, &data,
                                           FindExSearchNameMatch, nullptr,
                                           FIND_FIRST_EX_LARGE_FETCH));
    if (!find) {
        return false;
    }
    do {
        const std::wstring_view name(data.cFileName);
        if (name != L"." && name != L"..") {
            entries.push_back({fs::path(name), typeOf(data)});
        }
    } while (FindNextFileW(find.get(), &data));
    const bool complete = GetLastError() == ERROR_NO_MORE_FILES;
    return complete;
}

// Every way to reach a folder again (a link, a junction, a mounted volume)
// is a link, which the walk does not enter.
std::optional<FileIdentity> folderIdentity(const fs::path& /*folder*/) {
    return std::nullopt;
}

} // namespace hbk
