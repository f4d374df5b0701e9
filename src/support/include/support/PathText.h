#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace hbk {

// A path as narrow text for printing. On Windows the narrow side is the
// file-system code page: UTF-8 when the C runtime's locale uses UTF-8, else
// the ANSI code page when the file APIs are in ANSI mode, else the OEM code
// page. Elsewhere paths are bytes and are printed as they are. Nothing when
// the path cannot be printed: it holds a character the code page cannot
// represent, or one that breaks lines (support/ReportLine.h: any control
// character, U+2028, U+2029), which would add report lines of its own.
std::optional<std::string> textFromPath(const std::filesystem::path& path);

// A path as UTF-8, whatever it holds: the bytes as they are on POSIX (a
// reader of UTF-8 replaces what is not), UTF-16 converted on Windows, an
// unpaired surrogate becoming U+FFFD. Never fails, so every path can be
// written in a form such as JSON.
std::string utf8FromPath(const std::filesystem::path& path);

// The value of an environment variable as a path, read in the platform's own
// encoding (UTF-16 on Windows, so that no code page stands in the way);
// nothing when the variable is not set.
std::optional<std::filesystem::path> environmentPath(const char* name);

} // namespace hbk
