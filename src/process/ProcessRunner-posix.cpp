// Runs a child with posix_spawn: its standard output and standard error
// share one pipe, it heads a process group of its own that is killed at the
// time limit and again at the end (as closing a Windows job kills its
// members), and the pipe is read while the child runs.
#include "Collection.h"
#include "EventWait-posix.h"
#include "OrphanSweep.h"
#include "PlatformRun.h"
#include "SetupSteps.h"
#include "SignalGuard-posix.h"
#include "SpawnSetup-posix.h"
#include "support/UniqueFd.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

extern char** environ; // NOLINT(readability-redundant-declaration): not every libc declares it

namespace hbk {

namespace {

// Both ends close on exec, so no child inherits them by accident (the child
// gets the write end through dup2, which clears the flag on the copy). The
// read end does not block, so that it can be drained to empty.
bool createOutputPipe(SetupSteps& steps, UniqueFd& readEnd, UniqueFd& writeEnd) {
    int fds[2];
    if (!steps.check("pipe", [&] { return errnoOf(pipe(fds)); })) {
        return false;
    }
    readEnd.reset(fds[0]);
    writeEnd.reset(fds[1]);
    return steps.check("fcntl", [&] { return errnoOf(fcntl(fds[0], F_SETFD, FD_CLOEXEC)); }) &&
           steps.check("fcntl", [&] { return errnoOf(fcntl(fds[1], F_SETFD, FD_CLOEXEC)); }) &&
           steps.check("fcntl", [&] { return errnoOf(fcntl(fds[0], F_SETFL, O_NONBLOCK)); });
}

// Reads what the pipe holds, but no more than 1 MiB, so that a child that
// writes as fast as it is read still lets the caller check its deadline.
// False once every write end is closed (or reading fails for good).
bool drain(int fd, std::string& output) {
    char buffer[65536];
    for (int reads = 0; reads < 16; ++reads) {
        const ssize_t got = read(fd, buffer, sizeof(buffer));
        if (got > 0) {
            appendOutput(output, buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return true;
}

// The status as the shell reports it: the exit code, or 128 plus the number
// of the signal that ended the child.
std::int32_t exitCodeOf(int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return 1;
}

// One started child at the head of a process group of its own, and the read
// end of the pipe its standard output and standard error share. Until the
// child is reaped its id, and so its group's, cannot be reused, which keeps
// killing the group safe. The destructor kills what is left of the group,
// reaps the child and then (on Linux) what it left outside the group, so no
// way out of a run leaves any of them behind.
class Child {
public:
    Child() = default;
    ~Child() { finish(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // False when a setup call failed; `steps` says which.
    bool start(const ProcessRequest& request, SetupSteps& steps);
    int output() const { return output_.get(); }
    // Whether the child has ended, without reaping it.
    bool hasEnded();
    // Kills the group, the child with it if it still runs, and what the
    // child left outside the group. Only for a child that started.
    void kill() const;
    // Kills what is left of the group, reaps the child and what it left
    // outside the group, and returns the child's exit code; 1 when there
    // is none to reap (it was reaped elsewhere).
    std::int32_t finish();

private:
    bool started_ = false;
    pid_t pid_ = -1;
    UniqueFd output_;
    // The caller's own children, which the run leaves alone.
    std::vector<pid_t> earlier_;
};

bool Child::start(const ProcessRequest& request, SetupSteps& steps) {
    // Closed on return: from then on only the child and what it starts hold
    // the write end, so the pipe reports its end once they have all gone.
    UniqueFd writeEnd;
    SpawnSetup setup;
    if (!createOutputPipe(steps, output_, writeEnd) ||
        !setup.prepare(steps, request.workingDirectory, writeEnd.get())) {
        return false;
    }
    // The working directory is entered before the program is loaded, so a
    // relative executable is made absolute against the caller's directory.
    std::error_code ignored;
    const std::filesystem::path program =
        request.executable.is_relative() ? std::filesystem::absolute(request.executable, ignored)
                                         : request.executable;
    std::vector<std::string> argvText;
    argvText.push_back(request.executable.native());
    argvText.insert(argvText.end(), request.arguments.begin(), request.arguments.end());
    std::vector<char*> argv;
    argv.reserve(argvText.size() + 1);
    for (std::string& text : argvText) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);

    pid_t pid = -1;
    earlier_ = childrenBeforeTheRun();
    if (!becomeSubreaper(steps) || !steps.check("posix_spawn", [&] {
            return posix_spawn(&pid, program.c_str(), setup.actions(), setup.attributes(),
                               argv.data(), environ);
        })) {
        return false;
    }
    pid_ = pid;
    started_ = true;
    return true;
}

bool Child::hasEnded() {
    siginfo_t info{};
    int result = 0;
    do {
        result = waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // ECHILD: something else reaped the child, so its id, which may
        // already name another process, is no longer ours to kill.
        pid_ = -1;
        return true;
    }
    return info.si_pid == pid_;
}

void Child::kill() const {
    if (pid_ > 0) {
        killpg(pid_, SIGKILL);
    }
    reapOrphans(pid_, earlier_);
}

std::int32_t Child::finish() {
    if (!started_) {
        return 1;
    }
    started_ = false;
    int status = 0;
    pid_t reaped = -1;
    if (pid_ > 0) {
        killpg(pid_, SIGKILL);
        do {
            reaped = waitpid(pid_, &status, 0);
        } while (reaped < 0 && errno == EINTR);
        pid_ = -1;
    }
    reapOrphans(-1, earlier_);
    return reaped > 0 ? exitCodeOf(status) : 1;
}

// Reads the child's output until it closes and the child has ended, the
// time limit and its grace period are over, or the caller is interrupted.
// Each wait wakes on output, on a signal (SIGCHLD when the child ends) or
// at the deadline.
CollectionEnd collect(Child& child, const SignalGuard& signals, RunDeadline deadline,
                      std::string& output) {
    bool childRunning = true;
    bool outputOpen = true;
    bool timedOut = false;
    for (;;) {
        childRunning = childRunning && !child.hasEnded();
        if (SignalGuard::interruption() != 0) {
            if (childRunning) {
                child.kill();
            }
            return CollectionEnd::Interrupted;
        }
        if (!childRunning && !outputOpen) {
            break;
        }
        if (deadline.passed()) {
            if (deadline.inGrace()) {
                break;
            }
            timedOut = childRunning;
            child.kill();
            deadline.startGrace();
            continue;
        }
        pollfd watch[1] = {{child.output(), POLLIN, 0}};
        const std::span<pollfd> fds(watch, outputOpen ? 1 : 0);
        if (waitForEvents(fds, deadline.left(), signals.waitMask()) > 0) {
            outputOpen = drain(child.output(), output);
        }
    }
    return timedOut ? CollectionEnd::TimedOut : CollectionEnd::Finished;
}

} // namespace

ProcessResult runOnPlatform(const ProcessRequest& request, const SetupFault& fault) {
    ProcessResult result;
    SetupSteps steps(fault);
    // Declared before the child, so that the child is killed and reaped
    // before the caller's dispositions are back and an interruption caught
    // is raised again.
    SignalGuard signals;
    Child child;
    if (!signals.install(steps) || !child.start(request, steps)) {
        result.errorMessage = steps.message();
        return result;
    }
    result.started = true;
    const CollectionEnd end = collect(child, signals, RunDeadline(request.timeout), result.output);
    result.timedOut = end == CollectionEnd::TimedOut;
    // Whatever of the group is left goes now, then the child is reaped.
    const std::int32_t exitCode = child.finish();
    result.exitCode = end == CollectionEnd::Finished ? exitCode : 1;
    return result;
}

} // namespace hbk
