#include "CommandHandlers.h"

#include <iostream>

namespace hbk {

// Further arguments are ignored.
int runVersion(const CommandLine& /*line*/) {
    std::cout << "halbrook-cli " HBK_VERSION "\n";
    return 0;
}

} // namespace hbk
