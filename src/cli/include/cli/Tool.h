#pragma once

#include "cli/Commands.h"

#include <vector>

namespace hbk {

// The whole program behind main: runCli, then standard output flushed and
// checked, with every escaped exception and a failed write turned into one
// sentence on standard error and exit code 1.
int runTool(const std::vector<NativeArgument>& arguments);

} // namespace hbk
