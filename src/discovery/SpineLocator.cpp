#include "discovery/SpineLocator.h"

#include "support/FileIdentity.h"
#include "support/FileType.h"
#include "support/PathForm.h"

#include <algorithm>
#include <optional>

namespace hbk {

namespace fs = std::filesystem;

namespace {

// A relative path of the table, written with "/", with the platform's own
// separator: in a Windows path that begins with "\\?\" only "\" separates.
fs::path tablePath(const char* relative) {
    fs::path path(relative);
    path.make_preferred();
    return path;
}

void addInstallation(std::vector<fs::path>& list, const fs::path& candidate) {
    if (!isRegularFile(candidate)) {
        return;
    }
    // By identity: two variables may name one folder in other letter case,
    // or through a link, and the file is still listed once.
    if (std::any_of(list.begin(), list.end(),
                    [&](const fs::path& listed) { return isSameFile(listed, candidate); })) {
        return;
    }
    list.push_back(normalizePath(candidate));
}

} // namespace

std::vector<fs::path> findInstallations(const SpineConventions& conventions,
                                        const RootLookup& roots) {
    std::vector<fs::path> list;
    for (const InstallLocation& location : conventions.installations) {
        if (const std::optional<fs::path> root = roots(location.root)) {
            addInstallation(list, *root / tablePath(location.relative));
        }
    }
    return list;
}

std::optional<fs::path> resolveExecutable(const fs::path& supplied,
                                          const SpineConventions& conventions) {
    if (isFolder(supplied)) {
        // The first name inside that is a regular file; nothing else counts.
        for (const char* name : conventions.folderExecutables) {
            const fs::path inside = supplied / tablePath(name);
            if (isRegularFile(inside)) {
                return normalizePath(inside);
            }
        }
        return std::nullopt;
    }
    fs::path candidate = supplied;
    // The Spine.com beside Spine.exe is the command-line executable.
    if (std::optional<fs::path> sibling = withExtensionInstead(candidate, ".exe", ".com");
        sibling && isRegularFile(*sibling)) {
        candidate = std::move(*sibling);
    }
    if (!isRegularFile(candidate)) {
        return std::nullopt;
    }
    return normalizePath(candidate);
}

std::vector<fs::path> SpineLocator::findInstallations() const {
    return hbk::findInstallations(platformConventions(), systemRoot);
}

std::optional<fs::path> SpineLocator::resolveExecutable(const fs::path& supplied) const {
    return hbk::resolveExecutable(supplied, platformConventions());
}

} // namespace hbk
