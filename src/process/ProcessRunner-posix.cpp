// Runs a child through a supervisor: a process forked for the run, which
// starts the child with posix_spawn (its standard output and standard error
// on one pipe, at the head of a process group of its own), is its parent
// and, on Linux, the subreaper of everything it leaves behind. The caller
// reads the pipe while the child runs and hears from the supervisor over a
// socket when the child has ended; shutting down its side of the socket
// asks the supervisor to kill what is left, reap it and end, as closing a
// Windows job kills its members. So what the run sweeps up is only ever the
// child's own, and it goes even when the caller is killed.
#include "Collection.h"
#include "EventWait-posix.h"
#include "SetupSteps.h"
#include "SignalGuard-posix.h"
#include "SpawnSetup-posix.h"
#include "Supervisor-posix.h"
#include "process/ProcessRunnerTesting.h"
#include "support/UniqueFd.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

extern char** environ; // NOLINT(readability-redundant-declaration): not every libc declares it

namespace hbk {

namespace {

bool closeOnExec(SetupSteps& steps, int fd) {
    return steps.check("fcntl", [&] { return errnoOf(fcntl(fd, F_SETFD, FD_CLOEXEC)); });
}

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
    return closeOnExec(steps, fds[0]) && closeOnExec(steps, fds[1]) &&
           steps.check("fcntl", [&] { return errnoOf(fcntl(fds[0], F_SETFL, O_NONBLOCK)); });
}

bool createSocketPair(SetupSteps& steps, UniqueFd& ours, UniqueFd& supervisors) {
    int fds[2];
    if (!steps.check("socketpair",
                     [&] { return errnoOf(socketpair(AF_UNIX, SOCK_STREAM, 0, fds)); })) {
        return false;
    }
    ours.reset(fds[0]);
    supervisors.reset(fds[1]);
    return closeOnExec(steps, fds[0]) && closeOnExec(steps, fds[1]);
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

// The supervisor of one run, seen from the caller: the read end of the
// child's output, the socket the supervisor reports on, and what it has
// reported. The destructor makes sure the supervisor has ended and is
// reaped, so no way out of a run leaves anything behind.
class SupervisedChild {
public:
    explicit SupervisedChild(const sigset_t& waitMask)
        : waitMask_(waitMask) {}
    ~SupervisedChild();
    SupervisedChild(const SupervisedChild&) = delete;
    SupervisedChild& operator=(const SupervisedChild&) = delete;

    // False when a setup call failed, here or in the supervisor; `steps`
    // says which.
    bool start(const ProcessRequest& request, bool continueIgnored, SetupSteps& steps);
    int output() const { return output_.get(); }
    // The supervisor's socket; -1 once it has closed.
    int reports() const { return socket_.get(); }
    // Takes in the reports that have come; the socket must be readable.
    void readReports();
    bool ended() const { return ended_; }
    // Asks the supervisor to kill the child and its group if they still
    // run, reap the child, sweep up what it left and end.
    void stop();
    // Stops, then waits for the supervisor's last report and its end, until
    // the deadline and its grace period; a supervisor that takes longer is
    // killed. Then reaps it.
    void finish(RunDeadline deadline);
    // The child's exit code; 1 when none was reported.
    std::int32_t exitCode() const { return exitCode_; }
    // Whether everything the child left behind is known to be gone.
    bool swept() const { return swept_; }

private:
    void take(const SupervisorReport& report);
    bool killUnsupervised() const;

    const sigset_t& waitMask_;
    pid_t supervisor_ = -1;
    pid_t child_ = -1;
    UniqueFd output_;
    UniqueFd socket_;
    char pending_[sizeof(SupervisorReport)] = {};
    std::size_t pendingSize_ = 0;
    bool started_ = false;
    bool childEnded_ = false;
    bool ended_ = false;
    bool stopping_ = false;
    bool swept_ = false;
    std::int32_t exitCode_ = 1;
    std::int32_t startError_ = 0;
    SupervisorReport::Call failedCall_ = SupervisorReport::Call::Spawn;
};

bool SupervisedChild::start(const ProcessRequest& request, bool continueIgnored,
                            SetupSteps& steps) {
    UniqueFd childOutput;
    UniqueFd supervisorSocket;
    SpawnSetup setup;
    if (!createOutputPipe(steps, output_, childOutput) ||
        !createSocketPair(steps, socket_, supervisorSocket) ||
        !setup.prepare(steps, request.workingDirectory, childOutput.get())) {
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

    SupervisorPlan plan;
    plan.program = program.c_str();
    plan.argv = argv.data();
    plan.environment = environ;
    plan.actions = setup.actions();
    plan.attributes = setup.attributes();
    plan.callerOutput = output_.get();
    plan.callerSocket = socket_.get();
    plan.childOutput = childOutput.get();
    plan.socket = supervisorSocket.get();
    plan.continueIgnored = continueIgnored;
    // The supervisor's own calls are asked about here, in their order, as
    // the answers must cross the fork.
    if (const std::uint32_t fault = steps.injected("fork"); fault != 0) {
        steps.fail("fork", fault);
        return false;
    }
    for (std::size_t call = 0; call < SupervisorReport::kCalls; ++call) {
        const char* name = callName(static_cast<SupervisorReport::Call>(call));
        if (name != nullptr && (plan.faults[call] = steps.injected(name)) != 0) {
            break;
        }
    }
    const pid_t pid = fork();
    if (pid == 0) {
        superviseChild(plan);
    }
    if (pid < 0) {
        steps.fail("fork", static_cast<std::uint32_t>(errno));
        return false;
    }
    supervisor_ = pid;
    childOutput.reset();
    supervisorSocket.reset();

    // The first report says whether the child started. Reading it blocks
    // only as long as posix_spawn takes: the interruptions are blocked.
    while (!started_ && startError_ == 0 && socket_) {
        readReports();
    }
    if (startError_ != 0) {
        steps.fail(callName(failedCall_), static_cast<std::uint32_t>(startError_));
    } else if (!started_) {
        // The supervisor ended without a word: killed from outside.
        steps.fail("fork", ECHILD);
    }
    return started_;
}

void SupervisedChild::readReports() {
    ssize_t got = 0;
    do {
        got = read(socket_.get(), pending_ + pendingSize_, sizeof(pending_) - pendingSize_);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
        // The supervisor has ended; what it did not report did not happen.
        socket_.reset();
        ended_ = true;
        if (started_ && !stopping_) {
            // Killed from outside (by the child, say) before it was asked
            // to stop: what it would have killed is killed here.
            swept_ = killUnsupervised();
        }
        return;
    }
    pendingSize_ += static_cast<std::size_t>(got);
    if (pendingSize_ == sizeof(pending_)) {
        SupervisorReport report;
        std::memcpy(&report, pending_, sizeof(report));
        pendingSize_ = 0;
        take(report);
    }
}

void SupervisedChild::take(const SupervisorReport& report) {
    switch (report.kind) {
    case SupervisorReport::Kind::Started:
        started_ = true;
        child_ = report.value;
        break;
    case SupervisorReport::Kind::StartFailed:
        startError_ = report.value != 0 ? report.value : 1;
        failedCall_ = report.call;
        break;
    case SupervisorReport::Kind::Ended:
        ended_ = true;
        childEnded_ = true;
        exitCode_ = report.value;
        break;
    case SupervisorReport::Kind::Swept:
        swept_ = report.value != 0;
        break;
    }
}

// The supervisor had not been asked to stop, so it had not reaped the child:
// when it ended, the child's id, and with it the id of the child's group,
// were still the child's. From then on init reaps the child once it has
// ended, and only after that can another process be given the id; as Linux
// and macOS hand ids out in turn, that takes every other free id being
// handed out first, which cannot come to pass in the moment since the
// socket closed. A child reported ended is not signalled by its id at all.
// The group goes first, as the child may be what holds its id.
bool SupervisedChild::killUnsupervised() const {
    const auto killed = [](int result) { return result == 0 || errno == ESRCH; };
    const bool group = killed(killpg(child_, SIGKILL));
    return (childEnded_ || killed(kill(child_, SIGKILL))) && group;
}

void SupervisedChild::stop() {
    stopping_ = true;
    if (socket_) {
        shutdown(socket_.get(), SHUT_WR);
    }
}

void SupervisedChild::finish(RunDeadline deadline) {
    stop();
    while (socket_) {
        if (deadline.passed()) {
            if (deadline.inGrace()) {
                break;
            }
            deadline.startGrace();
            continue;
        }
        pollfd watch[1] = {{socket_.get(), POLLIN, 0}};
        if (waitForEvents(watch, deadline.left(), waitMask_) > 0) {
            readReports();
        }
    }
    if (supervisor_ > 0) {
        if (socket_) {
            // It did not get done in time; what it had not swept is not
            // known to be gone.
            kill(supervisor_, SIGKILL);
            socket_.reset();
        }
        while (waitpid(supervisor_, nullptr, 0) < 0 && errno == EINTR) {
        }
        supervisor_ = -1;
    }
}

SupervisedChild::~SupervisedChild() {
    if (supervisor_ > 0) {
        finish(RunDeadline(0));
    }
}

// Reads the child's output until it closes and the child has ended, the
// time limit and its grace period are over, or the caller is interrupted.
// Each wait wakes on output, on a report (the child's end among them), on
// an interruption or at the deadline.
CollectionEnd collect(SupervisedChild& child, const SignalGuard& signals, RunDeadline& deadline,
                      std::string& output) {
    bool outputOpen = true;
    bool timedOut = false;
    for (;;) {
        if (SignalGuard::interruption() != 0) {
            return CollectionEnd::Interrupted;
        }
        if (child.ended() && !outputOpen) {
            break;
        }
        if (deadline.passed()) {
            if (deadline.inGrace()) {
                break;
            }
            // The child if it still runs, and what it left holding the output.
            timedOut = !child.ended();
            child.stop();
            deadline.startGrace();
            continue;
        }
        pollfd watch[2] = {{outputOpen ? child.output() : -1, POLLIN, 0},
                           {child.reports(), POLLIN, 0}};
        if (waitForEvents(watch, deadline.left(), signals.waitMask()) > 0) {
            if (watch[0].revents != 0) {
                outputOpen = drain(child.output(), output);
            }
            if (watch[1].revents != 0) {
                child.readReports();
            }
        }
    }
    return timedOut ? CollectionEnd::TimedOut : CollectionEnd::Finished;
}

class PosixProcessRunner final : public IProcessRunner {
public:
    explicit PosixProcessRunner(SetupFault fault)
        : fault_(std::move(fault)) {}
    ProcessResult run(const ProcessRequest& request) override;

private:
    SetupFault fault_;
};

ProcessResult PosixProcessRunner::run(const ProcessRequest& request) {
    ProcessResult result;
    SetupSteps steps(fault_);
    // Declared before the child, so that the supervisor has ended and is
    // reaped before the caller's dispositions are back and an interruption
    // caught is raised again.
    SignalGuard signals;
    if (!signals.install(steps)) {
        result.errorMessage = steps.message();
        return result;
    }
    SupervisedChild child(signals.waitMask());
    if (!child.start(request, signals.continueIgnored(), steps)) {
        result.errorMessage = steps.message();
        return result;
    }
    result.started = true;
    RunDeadline deadline(request.timeout);
    const CollectionEnd end = collect(child, signals, deadline, result.output);
    if (end == CollectionEnd::Interrupted) {
        deadline.startGrace();
    }
    child.finish(deadline);
    result.timedOut = end == CollectionEnd::TimedOut;
    result.exitCode = end == CollectionEnd::Finished ? child.exitCode() : 1;
    result.leftBehind = !child.swept();
    return result;
}

} // namespace

std::unique_ptr<IProcessRunner> createProcessRunner() {
    return createProcessRunner(nullptr);
}

std::unique_ptr<IProcessRunner> createProcessRunner(SetupFault fault) {
    return std::make_unique<PosixProcessRunner>(std::move(fault));
}

} // namespace hbk
