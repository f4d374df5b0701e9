#pragma once

// What Windows says of the file or folder a path names.
#include <windows.h>

#include <filesystem>
#include <optional>

namespace hbk {

// Links followed, and a folder opened as well as a file (backup semantics),
// asking for no access but its attributes. Nothing when the path cannot be
// opened or asked; `error` then holds the system's error code.
std::optional<BY_HANDLE_FILE_INFORMATION> fileInformation(const std::filesystem::path& path,
                                                          DWORD& error);

} // namespace hbk
