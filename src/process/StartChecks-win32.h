#pragma once

// What is asked of a program and its folder before anything is created for
// its start.
#include "support/UniqueHandle.h"

#include <windows.h>

#include <filesystem>
#include <optional>

namespace hbk {

// Windows keeps a process's current folder, with a backslash at its end and
// a terminating null, in MAX_PATH characters: it starts no program in a
// longer one, and Wine's CreateProcessW overruns its memory on one.
bool fitsAsWorkingFolder(const std::filesystem::path& folder);

// The program, opened to read its first bytes and shared for reading only,
// so that it cannot be written, replaced or removed until CreateProcessW has
// opened it too. None when it cannot be opened: CreateProcessW then says why.
UniqueHandle openProgram(const std::filesystem::path& executable);

// Whether the file begins with "MZ", as every Windows program does; nothing
// when it cannot be read. Wine would start any other file that Linux can run
// (a script, say) itself, outside the job, where Windows starts none.
std::optional<bool> beginsAsWindowsProgram(HANDLE program);

} // namespace hbk
