#pragma once

// The handlers of the command table, one file each.
#include "cli/Commands.h"

#include <span>

namespace hbk {

int runDetect(std::span<const NativeArgument> arguments);
int runProbe(std::span<const NativeArgument> arguments);
int runInspectData(std::span<const NativeArgument> arguments);
int runVersion(std::span<const NativeArgument> arguments);
int runHelp(std::span<const NativeArgument> arguments);

} // namespace hbk
