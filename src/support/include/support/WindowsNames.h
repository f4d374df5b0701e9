#pragma once

#include <string_view>

namespace hbk {

// How Windows reads a file name, whatever system the tool runs on: these
// are only text operations on a path, the last name of which is the file's.

// The path without the dots and blanks at its end, which Windows drops from
// the last name of a path: "Spine.exe. " names Spine.exe there.
std::wstring_view windowsEffectiveName(std::wstring_view path);

// Whether Windows reads the extension of the path's last name as
// `extension` (".exe", in lower case): in any letter case, once the dots
// and blanks at its end are dropped. "SPINE.EXE", "Spine.Exe", "Spine.exe."
// and "Spine.exe " are all read as ".exe".
bool windowsReadsExtensionAs(std::wstring_view path, std::wstring_view extension);

} // namespace hbk
