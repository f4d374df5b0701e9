/*
 * Picks the reader thread count: four per core, from 4 to 16.
 */
#include "support/ReadThreads.h"

#include <algorithm>
#include <thread>

namespace hbk {

std::size_t readThreads() {
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp<std::size_t>(4 * cores, 4, 16);
}

} // namespace hbk
