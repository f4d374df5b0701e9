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

// Whether both paths name one existing file, however they are spelled (on
// Windows letter case, short names and links make many spellings of one
// file). False when either cannot be read.
bool isSameFile(const std::filesystem::path& first, const std::filesystem::path& second);

} // namespace hbk
