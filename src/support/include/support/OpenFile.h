#pragma once

#include "support/ByteSource.h"

#include <filesystem>
#include <memory>

namespace hbk {

// What opening a file for reading came to.
enum class FileOpening {
    // `source` reads it.
    Opened,
    // Something that is not read: a folder, a device, a socket, or a pipe
    // where only regular files are read. Devices are never opened.
    NotAFile,
    // Missing, not allowed, or gone.
    NotOpened,
};

struct OpenedFile {
    FileOpening status = FileOpening::NotOpened;
    std::unique_ptr<ByteSource> source;
};

enum class ReadableFiles {
    Regular,
    // Also a pipe (a FIFO, /dev/stdin), whose opening waits for a writer as
    // every reader's does: for a file the user names.
    RegularOrPipe,
};

// Opens a file by its path, links followed, for reading front to back.
OpenedFile openFile(const std::filesystem::path& path, ReadableFiles kinds);

} // namespace hbk
