#include "CommandHandlers.h"
#include "cli/Usage.h"

namespace hbk {

// Further arguments are ignored.
int runHelp(std::span<const NativeArgument> /*arguments*/) {
    printUsage();
    return 0;
}

} // namespace hbk
