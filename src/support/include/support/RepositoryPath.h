#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace hbk {

// Paths as CI services link a report to a file: relative to the root of
// the repository, in UTF-8 with "/" between names. Only such a path
// attaches; "./x", or a path relative to a subfolder, does not.
class RepositoryPaths {
public:
    // A run outside any repository: every path as given.
    RepositoryPaths() = default;
    // Paths below `root`, a folder; a relative root is taken from the
    // current folder.
    explicit RepositoryPaths(const std::filesystem::path& root);

    // The repository the current folder is in: the nearest folder, from
    // the current one up, that holds ".git" (a folder, or in a worktree or
    // submodule a file). Outside any, every path as given.
    static RepositoryPaths ofCurrentFolder();

    // The path relative to the root when its absolute form, made lexically
    // (links are not resolved: the report names the path the walk found),
    // lies below the root; "." for the root itself. Any other path as
    // given, without a leading "./". Always valid UTF-8: a byte that is not
    // UTF-8 in a POSIX name, or an unpaired surrogate in a Windows one,
    // becomes U+FFFD.
    std::string text(const std::filesystem::path& path) const;

private:
    // The root's absolute form, split; empty outside any repository.
    std::vector<std::filesystem::path::string_type> root_;
};

} // namespace hbk
