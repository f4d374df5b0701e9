// Without a subreaper, a process that leaves the child's group escapes the
// run: there is nothing to sweep.
#include "OrphanSweep.h"

namespace hbk {

bool becomeSubreaper(SetupSteps&) {
    return true;
}

std::vector<pid_t> childrenBeforeTheRun() {
    return {};
}

void reapOrphans(pid_t, const std::vector<pid_t>&) {}

} // namespace hbk
