#pragma once

// What Linux gives the supervisor (Supervisor-posix.h) beyond POSIX:
// - a name of its own, so that `pkill -x halbrook-cli` ends the tool and
//   leaves the supervisor to end the run;
// - the child subreaper: once the supervisor is one, whatever the child
//   leaves outside its process group (a daemon that moved to a session of
//   its own with setsid, or what a killed process's children become) is
//   handed to it when its parent ends, and everything it is handed belongs
//   to the run. Elsewhere such a process escapes the run.
//
// All of it runs in a forked copy of the caller and so makes plain system
// calls only: no allocation, no locks.
namespace hbk {

// Where the system lets a process name itself; nothing elsewhere.
void nameSupervisor();

// The name of the call that makes a process a subreaper ("prctl"), or
// nullptr where there is none.
const char* subreaperCall();

// Makes the calling process a child subreaper; 0, or the error code.
int becomeSubreaper();

// Kills and reaps every child of the calling process, again until none is
// left, as each death hands over the dead one's children. False when one
// could not be killed. No child at all costs one call.
bool sweepOrphans();

} // namespace hbk
