// Without a subreaper nothing is handed to the supervisor but its own
// child, which it has reaped: there is nothing to sweep.
#include "OrphanSweep-posix.h"

namespace hbk {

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
