#pragma once

#include "support/ByteSource.h"

#include <filesystem>
#include <memory>

namespace hbk {

enum class DataFileKind {
    // Named by the user: a regular file, or a pipe (a FIFO, /dev/stdin),
    // whose opening waits for a writer as every reader's does.
    Named,
    // Found in a walk: a regular file only. Nothing else is opened, not
    // even a FIFO or device put in its place after the walk saw it.
    Found,
};

// The file opened for reading, or nothing when it is not opened: missing,
// not allowed, or of a kind that is not read (a folder, a terminal, a
// device, which may never end).
std::unique_ptr<ByteSource> openDataFile(const std::filesystem::path& file, DataFileKind kind);

} // namespace hbk
