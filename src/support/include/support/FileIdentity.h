#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace hbk {

// What tells files apart whatever path names them: the device (on Windows
// the volume's serial number) and the file's number on it.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file or folder a path names, links followed; nothing
// when it cannot be read.
std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path);

} // namespace hbk
