// Folders by handle on Windows: what is in a folder is opened with
// NtCreateFile relative to the folder's handle, by its name exactly as
// listed. A Win32 path would drop the dots and blanks at the end of every
// name ("assets." would read "assets") and take "con" or "nul" for devices.
#include "FileSource-win32.h"
#include "support/Folder.h"
#include "support/ReparseTag.h"
#include "support/UniqueHandle.h"

#include <windows.h>

#include <winternl.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace hbk {

class FolderHandle {
public:
    explicit FolderHandle(UniqueHandle handle)
        : handle_(std::move(handle)) {}
    HANDLE get() const { return handle_.get(); }

private:
    UniqueHandle handle_;
};

namespace {

constexpr auto kTooManyOpenedFiles = static_cast<NTSTATUS>(0xC000011F);
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

struct Relative {
    UniqueHandle handle;
    NTSTATUS status = 0;
};

Relative openRelative(HANDLE folder, const EntryName& name, ACCESS_MASK access, ULONG options) {
    Relative opened;
    constexpr std::size_t kLongestName = 0x7FFF; // UNICODE_STRING counts bytes in 16 bits
    if (name.size() > kLongestName) {
        opened.status = static_cast<NTSTATUS>(0xC0000033); // STATUS_OBJECT_NAME_INVALID
        return opened;
    }
    UNICODE_STRING text;
    text.Buffer = const_cast<wchar_t*>(name.c_str());
    text.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    text.MaximumLength = text.Length;
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &text, 0, folder, nullptr);
    IO_STATUS_BLOCK io{};
    HANDLE handle = nullptr;
    opened.status =
        NtCreateFile(&handle, access | SYNCHRONIZE, &attributes, &io, nullptr, 0, kShareAll,
                     FILE_OPEN, options | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
    if (NT_SUCCESS(opened.status)) {
        opened.handle.reset(handle);
    }
    return opened;
}

// What a handle opened, asked of it alone: its attributes and, for a
// reparse point, its tag. (GetFileInformationByHandle would also ask for
// the volume's serial number, which Wine finds by a lookup that grows with
// the depth of the path.)
std::optional<FILE_ATTRIBUTE_TAG_INFO> attributesOf(HANDLE handle) {
    FILE_ATTRIBUTE_TAG_INFO info{};
    if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &info, sizeof(info))) {
        return std::nullopt;
    }
    return info;
}

bool isReparsePoint(const FILE_ATTRIBUTE_TAG_INFO& info) {
    return (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// A reparse point that stands for another name: a link, a junction or a
// mount.
bool isLink(const FILE_ATTRIBUTE_TAG_INFO& info) {
    return isReparsePoint(info) && reparseTagIsLink(info.ReparseTag);
}

bool isFolder(const FILE_ATTRIBUTE_TAG_INFO& info) {
    return (info.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The file's number on its volume, which tells it from any other there.
std::optional<std::int64_t> fileIndexOf(HANDLE handle) {
    FILE_INTERNAL_INFORMATION index{};
    IO_STATUS_BLOCK io{};
    if (!NT_SUCCESS(
            NtQueryInformationFile(handle, &io, &index, sizeof(index), FileInternalInformation))) {
        return std::nullopt;
    }
    return index.IndexNumber.QuadPart;
}

constexpr ACCESS_MASK kFolderAccess = FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES;
constexpr ULONG kFolderOptions = FILE_DIRECTORY_FILE | FILE_OPEN_FOR_BACKUP_INTENT;

// No identity: every way to reach a folder again on Windows (a link, a
// junction, a mounted volume) is a link, which is never entered, and a walk
// holds so many folders open that it never needs to open one again.
FolderOpening folderOpening(UniqueHandle handle) {
    return {FolderOpenStatus::Opened, std::make_shared<const FolderHandle>(std::move(handle)),
            std::nullopt};
}

constexpr ACCESS_MASK kFileAccess = GENERIC_READ;
constexpr ULONG kFileOptions = FILE_NON_DIRECTORY_FILE | FILE_SEQUENTIAL_ONLY;

OpenedFile checkedRegular(UniqueHandle file) {
    if (GetFileType(file.get()) != FILE_TYPE_DISK) {
        return {FileOpening::NotAFile, nullptr};
    }
    return {FileOpening::Opened, fileSource(std::move(file))};
}

// A link is followed to its end; only a regular file there is read.
OpenedFile openThroughLink(HANDLE folder, const EntryName& name) {
    Relative file = openRelative(folder, name, kFileAccess, kFileOptions);
    if (!file.handle) {
        return {FileOpening::NotOpened, nullptr};
    }
    return checkedRegular(std::move(file.handle));
}

EntryType typeOfListed(DWORD attributes, DWORD reparseTag) {
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && reparseTagIsLink(reparseTag)) {
        return EntryType::Link;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EntryType::Folder : EntryType::File;
}

} // namespace

FolderOpening openFolder(const std::filesystem::path& path) {
    UniqueHandle folder(CreateFileW(path.c_str(), kFolderAccess | SYNCHRONIZE, kShareAll, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    const std::optional<FILE_ATTRIBUTE_TAG_INFO> info =
        folder ? attributesOf(folder.get()) : std::nullopt;
    if (!info || !isFolder(*info)) {
        return {FolderOpenStatus::Failed, nullptr, std::nullopt};
    }
    return folderOpening(std::move(folder));
}

FolderOpening openFolderIn(const FolderHandle& parent, const EntryName& name) {
    // The reparse point itself, should the folder have become a link since
    // it was listed: a link is never entered.
    Relative folder =
        openRelative(parent.get(), name, kFolderAccess, kFolderOptions | FILE_OPEN_REPARSE_POINT);
    if (!folder.handle) {
        return {folder.status == kTooManyOpenedFiles ? FolderOpenStatus::TooManyOpen
                                                     : FolderOpenStatus::Failed,
                nullptr, std::nullopt};
    }
    const std::optional<FILE_ATTRIBUTE_TAG_INFO> info = attributesOf(folder.handle.get());
    if (!info || isLink(*info)) {
        return {FolderOpenStatus::Failed, nullptr, std::nullopt};
    }
    if (!isReparsePoint(*info)) {
        return folderOpening(std::move(folder.handle));
    }
    // Another reparse point, such as a cloud folder, is entered as the folder
    // it appears as, which only opening it through its reparse point gives;
    // it must still be the one just looked at.
    Relative through = openRelative(parent.get(), name, kFolderAccess, kFolderOptions);
    const std::optional<std::int64_t> index = fileIndexOf(folder.handle.get());
    if (!through.handle || !index || fileIndexOf(through.handle.get()) != index) {
        return {FolderOpenStatus::Failed, nullptr, std::nullopt};
    }
    return folderOpening(std::move(through.handle));
}

bool listFolder(const FolderHandle& folder, std::vector<FolderEntry>& entries) {
    // Each call fills the buffer with as many entries as fit, each aligned
    // to 8 bytes, chained by their offsets.
    std::vector<std::uint64_t> buffer(std::size_t{8} << 10);
    const auto bytes = static_cast<DWORD>(buffer.size() * sizeof(buffer[0]));
    for (FILE_INFO_BY_HANDLE_CLASS kind = FileFullDirectoryRestartInfo;;
         kind = FileFullDirectoryInfo) {
        if (!GetFileInformationByHandleEx(folder.get(), kind, buffer.data(), bytes)) {
            return GetLastError() == ERROR_NO_MORE_FILES;
        }
        const auto* start = reinterpret_cast<const unsigned char*>(buffer.data());
        for (std::size_t at = 0;;) {
            const auto* entry = reinterpret_cast<const FILE_FULL_DIR_INFO*>(start + at);
            const std::wstring_view name(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
            if (name != L"." && name != L"..") {
                // For a reparse point the listing's EaSize holds its tag.
                entries.push_back(
                    {EntryName(name), typeOfListed(entry->FileAttributes, entry->EaSize)});
            }
            if (entry->NextEntryOffset == 0) {
                break;
            }
            at += entry->NextEntryOffset;
        }
    }
}

std::optional<EntryType> linkTarget(const FolderHandle& folder, const EntryName& name) {
    const Relative target =
        openRelative(folder.get(), name, FILE_READ_ATTRIBUTES, FILE_OPEN_FOR_BACKUP_INTENT);
    const std::optional<FILE_ATTRIBUTE_TAG_INFO> info =
        target.handle ? attributesOf(target.handle.get()) : std::nullopt;
    if (!info) {
        return std::nullopt;
    }
    if (isFolder(*info)) {
        return EntryType::Folder;
    }
    return GetFileType(target.handle.get()) == FILE_TYPE_DISK ? EntryType::File : EntryType::Other;
}

OpenedFile openFileIn(const FolderHandle& folder, const EntryName& name, EntryType listed) {
    if (listed == EntryType::Link) {
        return openThroughLink(folder.get(), name);
    }
    Relative file =
        openRelative(folder.get(), name, kFileAccess, kFileOptions | FILE_OPEN_REPARSE_POINT);
    if (!file.handle) {
        constexpr auto kFileIsAFolder = static_cast<NTSTATUS>(0xC00000BA);
        return {file.status == kFileIsAFolder ? FileOpening::NotAFile : FileOpening::NotOpened,
                nullptr};
    }
    const std::optional<FILE_ATTRIBUTE_TAG_INFO> info = attributesOf(file.handle.get());
    if (info && isReparsePoint(*info)) {
        // A link since it was listed is followed as a link is; another
        // reparse point, such as a cloud file, is read through it.
        file.handle.reset();
        return openThroughLink(folder.get(), name);
    }
    return checkedRegular(std::move(file.handle));
}

std::size_t folderHandleBudget() {
    // Windows gives a process millions of handles.
    return std::size_t{1} << 16;
}

} // namespace hbk
