#pragma once

#include <optional>
#include <string>

namespace hbk {

// The full path name as Windows forms it (GetFullPathNameW): joined to the
// current folder of its drive, "." and ".." folded and "/" turned into "\",
// without a look at the file system; a "\\?\" path stays as written.
// Nothing when Windows forms none.
std::optional<std::wstring> fullPathName(const std::wstring& path);

} // namespace hbk
