#pragma once

#include <cstddef>

namespace hbk {

// How many threads read files at once when many are to be read: reads
// wait for the disk more than for the processor, so a few for each core,
// and never more than a few dozen. Shared with the benchmark's floor, which
// must read as the tool does.
std::size_t readThreads();

} // namespace hbk
