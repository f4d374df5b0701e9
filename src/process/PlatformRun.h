#pragma once

#include "process/ProcessRunner.h"
#include "process/ProcessRunnerTesting.h"

namespace hbk {

// One run as the platform's runner file carries it out, asking `fault`
// before each setup call; IProcessRunner::run of both platforms.
ProcessResult runOnPlatform(const ProcessRequest& request, const SetupFault& fault);

} // namespace hbk
