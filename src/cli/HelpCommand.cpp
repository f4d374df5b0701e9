#include "CommandHandlers.h"
#include "cli/Usage.h"

#include <iostream>

namespace hbk {

// Further arguments are ignored.
int runHelp(const CommandLine& /*line*/) {
    std::cout << helpText();
    return 0;
}

} // namespace hbk
