#include "FileSource-posix.h"
#include "support/Folder.h"
#include "support/UniqueFd.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace hbk {

class FolderHandle {
public:
    explicit FolderHandle(UniqueFd fd)
        : fd_(std::move(fd)) {}
    int fd() const { return fd_.get(); }

private:
    UniqueFd fd_;
};

namespace {

// A directory stream, closed on every way out.
struct DirTraits {
    using Handle = DIR*;
    static Handle invalid() { return nullptr; }
    static bool isValid(Handle dir) { return dir != nullptr; }
    static void release(Handle dir) { closedir(dir); }
};
using DirStream = ScopedHandle<DirTraits>;

FileIdentity identityOf(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

bool outOfDescriptors(int error) {
    return error == EMFILE || error == ENFILE;
}

FolderOpening opened(int fd) {
    if (fd < 0) {
        throwIfOutOfMemory(errno);
        return {outOfDescriptors(errno) ? FolderOpenStatus::TooManyOpen : FolderOpenStatus::Failed,
                nullptr, std::nullopt};
    }
    UniqueFd folder(fd);
    struct stat info {};
    if (fstat(folder.get(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return {FolderOpenStatus::Failed, nullptr, std::nullopt};
    }
    return {FolderOpenStatus::Opened, std::make_shared<const FolderHandle>(std::move(folder)),
            identityOf(info)};
}

EntryType typeOfMode(mode_t mode) {
    if (S_ISREG(mode)) {
        return EntryType::File;
    }
    if (S_ISDIR(mode)) {
        return EntryType::Folder;
    }
    return S_ISLNK(mode) ? EntryType::Link : EntryType::Other;
}

// The listing's type (d_type) answers without a further question where the
// file system gives it.
EntryType typeOf(int folder, const dirent& entry) {
    switch (entry.d_type) {
    case DT_REG:
        return EntryType::File;
    case DT_DIR:
        return EntryType::Folder;
    case DT_LNK:
        return EntryType::Link;
    case DT_UNKNOWN: {
        struct stat info {};
        if (fstatat(folder, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
            return typeOfMode(info.st_mode);
        }
        // Gone since it was listed: opening it will say so.
        return EntryType::File;
    }
    default:
        return EntryType::Other;
    }
}

bool isLinkRefusal(int error) {
    // O_NOFOLLOW meeting a link: ELOOP, or EMLINK on FreeBSD.
    return error == ELOOP || error == EMLINK;
}

OpenedFile checkedRegular(UniqueFd file) {
    struct stat info {};
    if (!file) {
        throwIfOutOfMemory(errno);
    }
    if (!file || fstat(file.get(), &info) != 0) {
        return {FileOpening::NotOpened, nullptr};
    }
    if (!S_ISREG(info.st_mode)) {
        return {FileOpening::NotAFile, nullptr};
    }
    return {FileOpening::Opened, fileSource(std::move(file))};
}

constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// A link is asked where it leads before it is opened, so that a link to a
// device never opens the device, and what was opened is asked again.
OpenedFile openThroughLink(int folder, const char* name) {
    struct stat target {};
    if (fstatat(folder, name, &target, 0) != 0) {
        return {FileOpening::NotOpened, nullptr};
    }
    if (!S_ISREG(target.st_mode)) {
        return {FileOpening::NotAFile, nullptr};
    }
    return checkedRegular(
        UniqueFd(retryInterrupted([&] { return openat(folder, name, kReadFlags); })));
}

} // namespace

FolderOpening openFolder(const std::filesystem::path& path) {
    return opened(retryInterrupted(
        [&] { return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK); }));
}

FolderOpening openFolderIn(const FolderHandle& parent, const EntryName& name) {
    return opened(retryInterrupted([&] {
        return openat(parent.fd(), name.c_str(),
                      O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    }));
}

bool listFolder(const FolderHandle& folder, std::vector<FolderEntry>& entries) {
    // fdopendir takes the descriptor it is given, so it gets a copy: the
    // folder's own stays open for opening what is in it.
    const int copy = retryInterrupted([&] { return dup(folder.fd()); });
    if (copy < 0) {
        return false;
    }
    const DirStream dir(fdopendir(copy));
    if (!dir) {
        const int error = errno;
        close(copy);
        throwIfOutOfMemory(error);
        return false;
    }
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(dir.get());
        if (entry == nullptr) {
            throwIfOutOfMemory(errno);
            return errno == 0;
        }
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
            continue;
        }
        entries.push_back({EntryName(name), typeOf(folder.fd(), *entry)});
    }
}

std::optional<EntryType> linkTarget(const FolderHandle& folder, const EntryName& name) {
    struct stat target {};
    if (fstatat(folder.fd(), name.c_str(), &target, 0) != 0) {
        return std::nullopt;
    }
    return typeOfMode(target.st_mode);
}

OpenedFile openFileIn(const FolderHandle& folder, const EntryName& name, EntryType listed) {
    if (listed != EntryType::Link) {
        const int fd = retryInterrupted(
            [&] { return openat(folder.fd(), name.c_str(), kReadFlags | O_NOFOLLOW); });
        if (fd >= 0 || !isLinkRefusal(errno)) {
            return checkedRegular(UniqueFd(fd));
        }
    }
    return openThroughLink(folder.fd(), name.c_str());
}

std::size_t folderHandleBudget() {
    // Room for the standard streams, the files being read and what else the
    // process holds; the walk closes folders above when it runs short, and
    // reopens them when it comes back.
    constexpr std::size_t kReserve = 64;
    constexpr std::size_t kMost = 4096;
    struct rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return kMost;
    }
    const auto soft = static_cast<std::size_t>(limit.rlim_cur);
    return std::clamp<std::size_t>(soft > kReserve ? soft - kReserve : 0, 2, kMost);
}

} // namespace hbk
