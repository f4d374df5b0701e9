#pragma once

// What Windows says of the file or folder a path names.
#include "support/FileIdentity.h"

#include <windows.h>

#include <filesystem>
#include <optional>

namespace hbk {

// The identity of what the information is of: the volume's serial number
// and the file's index on it.
FileIdentity identityOf(const BY_HANDLE_FILE_INFORMATION& info);

// Links followed, and a folder opened as well as a file (backup semantics),
// asking for no access but its attributes. Nothing when the path cannot be
// opened or asked; `error` then holds the system's error code.
std::optional<BY_HANDLE_FILE_INFORMATION> fileInformation(const std::filesystem::path& path,
                                                          DWORD& error);

} // namespace hbk
