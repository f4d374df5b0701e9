#pragma once

// The handlers of the command table, one file each.
#include "cli/CommandLine.h"

namespace hbk {

int runDetect(const CommandLine& line);
int runProbe(const CommandLine& line);
int runInspectData(const CommandLine& line);
int runDetectRuntime(const CommandLine& line);
int runVersion(const CommandLine& line);
int runHelp(const CommandLine& line);

} // namespace hbk
