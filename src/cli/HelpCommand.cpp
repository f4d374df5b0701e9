#include "CommandHandlers.h"
#include "cli/Usage.h"

namespace hbk {

// Further arguments are ignored.
int runHelp(const CommandLine& /*line*/) {
    printUsage();
    return 0;
}

} // namespace hbk
