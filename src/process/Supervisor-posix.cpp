#include "Supervisor-posix.h"

#include "EventWait-posix.h"
#include "OrphanSweep-posix.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>

namespace hbk {

namespace {

// As long as a wait may be: the supervisor waits for the child or its
// caller, however long that takes; the caller bounds the run.
constexpr std::chrono::hours kForever{24 * 365};

extern "C" void onChildEnd(int /*signal*/) {}

void send(int socket, SupervisorReport::Kind kind, std::int32_t value,
          SupervisorReport::Call call = SupervisorReport::Call::Spawn) {
    const SupervisorReport report{kind, value, call};
    const auto* bytes = reinterpret_cast<const char*>(&report);
    for (std::size_t sent = 0; sent < sizeof(report);) {
        const ssize_t n = write(socket, bytes + sent, sizeof(report) - sent);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            return; // the caller is gone and asks for nothing more
        }
    }
}

// The status as the shell reports it: the exit code, or 128 plus the number
// of the signal that ended the child.
std::int32_t exitCodeOf(const siginfo_t& info) {
    if (info.si_code == CLD_EXITED) {
        return info.si_status;
    }
    return 128 + info.si_status;
}

// Whether the child has ended, without reaping it: until it is reaped its
// id, and so its group's, cannot be taken by another process.
bool ended(pid_t child, siginfo_t& info) {
    int result = 0;
    do {
        info = siginfo_t{};
        result = waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT);
    } while (result != 0 && errno == EINTR);
    // ECHILD cannot happen to the only process that may reap the child.
    return result != 0 || info.si_pid == child;
}

// Whether the caller has shut down its side: nothing to read but the end.
bool callerDone(int socket) {
    char byte = 0;
    ssize_t got = 0;
    do {
        got = read(socket, &byte, 1);
    } while (got < 0 && errno == EINTR);
    return got <= 0;
}

using Call = SupervisorReport::Call;

// What a test makes `call` fail with, or else what making it returns: 0 or
// the error code.
template <typename Make>
int made(const SupervisorPlan& plan, Call call, const Make& make) {
    const std::uint32_t fault = plan.faults[static_cast<std::size_t>(call)];
    return fault != 0 ? static_cast<int>(fault) : make();
}

[[noreturn]] void failStart(int socket, Call call, int error) {
    send(socket, SupervisorReport::Kind::StartFailed, error, call);
    _exit(0);
}

} // namespace

const char* callName(Call call) {
    switch (call) {
    case Call::ProcessGroup:
        return "setpgid";
    case Call::Subreaper:
        return subreaperCall();
    case Call::Spawn:
        return "posix_spawn";
    }
    return nullptr;
}

void superviseChild(const SupervisorPlan& plan) {
    close(plan.callerOutput);
    close(plan.callerSocket);

    // The caller is gone when a report cannot be written: that must not end
    // the supervisor, which still has the child to kill.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
    if (plan.continueIgnored) {
        sigaction(SIGCONT, &ignore, nullptr);
    }
    // The child's end wakes the wait; until then SIGCHLD waits blocked, as
    // the caller's interruptions do for good (the caller handles them).
    struct sigaction onEnd {};
    onEnd.sa_handler = onChildEnd;
    onEnd.sa_flags = SA_NOCLDSTOP;
    sigemptyset(&onEnd.sa_mask);
    sigaction(SIGCHLD, &onEnd, nullptr);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGCHLD);
    sigset_t waitMask;
    sigprocmask(SIG_BLOCK, &blocked, &waitMask);
    sigdelset(&waitMask, SIGCHLD);

    nameSupervisor();
    if (const int error =
            made(plan, Call::ProcessGroup, [] { return setpgid(0, 0) == 0 ? 0 : errno; });
        error != 0) {
        failStart(plan.socket, Call::ProcessGroup, error);
    }
    if (const int error = made(plan, Call::Subreaper, becomeSubreaper); error != 0) {
        failStart(plan.socket, Call::Subreaper, error);
    }
    pid_t child = -1;
    const int spawnError = made(plan, Call::Spawn, [&] {
        return posix_spawn(&child, plan.program, plan.actions, plan.attributes, plan.argv,
                           plan.environment);
    });
    if (spawnError != 0) {
        failStart(plan.socket, Call::Spawn, spawnError);
    }
    // First of all, as the caller can kill what is left of the run only once
    // it knows the child's id.
    send(plan.socket, SupervisorReport::Kind::Started, child);
    // From here only the child and what it starts hold the write end, so
    // the output reports its end once they have all gone.
    close(plan.childOutput);

    bool childEnded = false;
    bool stopping = false;
    for (;;) {
        siginfo_t info{};
        if (!childEnded && ended(child, info)) {
            childEnded = true;
            send(plan.socket, SupervisorReport::Kind::Ended, exitCodeOf(info));
        }
        if (stopping && childEnded) {
            break;
        }
        pollfd watch[1] = {{plan.socket, POLLIN, 0}};
        const std::span<pollfd> fds(watch, stopping ? 0 : 1);
        if (waitForEvents(fds, kForever, waitMask) > 0 && callerDone(plan.socket)) {
            // The child itself, whatever group it moved to, and its group.
            stopping = true;
            kill(child, SIGKILL);
            killpg(child, SIGKILL);
        }
    }
    // What is left of the group, then the child, then what it left behind.
    killpg(child, SIGKILL);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    send(plan.socket, SupervisorReport::Kind::Swept, sweepOrphans() ? 1 : 0);
    _exit(0);
}

} // namespace hbk
