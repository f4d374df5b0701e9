#pragma once

// What the child leaves behind outside its process group: a daemon that
// moved to a session of its own with setsid, or what a killed process's
// children become. Used inside the supervisor (Supervisor-posix.h), a
// process of its own between the caller and the child: once the supervisor
// is a child subreaper, every such process is handed to it when its parent
// ends, and everything it is handed belongs to the run. Linux has a
// subreaper; elsewhere such a process escapes the run.
//
// Both run in a forked copy of the caller and so make plain system calls
// only: no allocation, no locks.
namespace hbk {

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
