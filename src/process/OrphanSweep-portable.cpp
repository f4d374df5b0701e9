// Without a subreaper nothing is handed to the supervisor but its own
// child, which it has reaped: there is nothing to sweep. The supervisor
// keeps the caller's name.
#include "OrphanSweep-posix.h"

namespace hbk {

void nameSupervisor() {}

const char* subreaperCall() {
    return nullptr;
}

int becomeSubreaper() {
    return 0;
}

bool sweepOrphans() {
    return true;
}

} // namespace hbk
