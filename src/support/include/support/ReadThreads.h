#pragma once

#include <cstddef>

namespace hbk {

// How many threads read files at once when many are to be read: reads
// wait for the disk more than for the processor, so a few for each core,
// and never more than a few dozen. Shared with the benchmark's floor, which
// must read as the tool does.
std::size_t readThreads();

// Whether reading files on threads pays on this platform: on POSIX a cold
// disk or a network share rewards several reads in flight. On Windows,
// measured under Wine, it gained nothing on the benchmark's tree (973 ms
// against 987, within the spread of either), as every open waits its turn
// at the one Wine server; so the Windows build reads each file itself.
bool threadedReadsPay();

} // namespace hbk
