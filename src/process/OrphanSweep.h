#pragma once

#include "SetupSteps.h"

#include <sys/types.h>

#include <vector>

namespace hbk {

// What the child leaves behind outside its process group (a daemon that
// moved to a session of its own with setsid). On Linux the caller becomes a
// child subreaper, so that such a process is handed to it when its parent
// ends, and can be killed; elsewhere such a process escapes the run.

// Makes the caller a subreaper (Linux; nothing elsewhere).
bool becomeSubreaper(SetupSteps& steps);

// The children the caller has before a run: they are the caller's own, not
// left behind by the run, and are never killed.
std::vector<pid_t> childrenBeforeTheRun();

// Kills and reaps every child of the caller but `keep`, the run's own child,
// which has been killed and is waited for first (only its end hands over
// what it left behind), and but those in `earlier`. Again until none is
// left, as each death hands over the dead one's children.
void reapOrphans(pid_t keep, const std::vector<pid_t>& earlier);

} // namespace hbk
