#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace hbk {

// What the supervisor reports to the caller over its socket, in order:
// Started or StartFailed; then Ended when the child has ended; then Swept
// once everything the child left behind has been killed and reaped, after
// which it ends.
struct SupervisorReport {
    enum class Kind : std::int32_t { Started, StartFailed, Ended, Swept };
    // The supervisor's own setup calls, in the order it makes them.
    enum class Call : std::int32_t { ProcessGroup, Subreaper, Spawn };
    static constexpr std::size_t kCalls = 3;

    Kind kind = Kind::Started;
    // Started: the child's id. StartFailed: the error code of `call`.
    // Ended: the exit code as the shell reports it. Swept: 1 when nothing
    // was left that could not be killed, else 0.
    std::int32_t value = 0;
    Call call = Call::Spawn;
};

// The name of a supervisor's setup call for its failure message; nullptr
// for one the system does not have (the subreaper outside Linux).
const char* callName(SupervisorReport::Call call);

// Everything the supervisor needs, made ready before the fork: after it the
// supervisor, a copy of a process that may have other threads, makes plain
// system calls only.
struct SupervisorPlan {
    const char* program = nullptr;
    char* const* argv = nullptr;
    char* const* environment = nullptr;
    const posix_spawn_file_actions_t* actions = nullptr;
    const posix_spawnattr_t* attributes = nullptr;
    // The caller's descriptors: the output's read end and its own end of
    // the socket, which the supervisor closes at once.
    int callerOutput = -1;
    int callerSocket = -1;
    // The output's write end, which only the child keeps, and the
    // supervisor's end of the socket.
    int childOutput = -1;
    int socket = -1;
    // The caller ignores SIGCONT, which the run catches: the child gets it
    // ignored, as it would without the run.
    bool continueIgnored = false;
    // What a test makes each call fail with, by SupervisorReport::Call; 0
    // for none.
    std::uint32_t faults[SupervisorReport::kCalls] = {};
};

// The supervisor, in the process fork made for it: leaves the caller's
// process group, so that a kill of that group (a CI job cancelled, `timeout
// -s KILL`) ends the caller and leaves the supervisor to end the run;
// becomes a subreaper, starts the child, reports its start and its end, and
// when the caller shuts down its side of the socket (or ends, which closes
// it) kills the child and its group if they still run, reaps the child,
// sweeps up what it left behind, reports and ends. Never returns.
[[noreturn]] void superviseChild(const SupervisorPlan& plan);

} // namespace hbk
