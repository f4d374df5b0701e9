// Runs a child with the Windows process API: its standard output and
// standard error share one pipe, it runs inside a job object that kills it
// and everything it starts when the job is closed, and the pipe is read
// while the child runs, so a child of any output size ends on its own.
#include "ChildHandles-win32.h"
#include "Collection.h"
#include "InterruptWatch-win32.h"
#include "OutputCollector-win32.h"
#include "SetupSteps.h"
#include "StartChecks-win32.h"
#include "WindowsError-win32.h"
#include "process/ProcessRunnerTesting.h"
#include "process/WindowsCommandLine-win32.h"
#include "support/UniqueHandle.h"

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace hbk {

namespace {

// One started child inside a job object that kills it and everything it
// starts, and the collector of the pipe its standard output and standard
// error share. The destructor kills the job, or the child alone while it is
// not yet in the job, and waits for the child, so no way out of a run
// leaves it running; closing the job then kills any member still there.
class Child {
public:
    explicit Child(std::string& output)
        : collector_(output) {}
    ~Child() {
        if (process_) {
            finish();
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // False when a setup call failed; `steps` says which.
    bool start(const ProcessRequest& request, SetupSteps& steps);
    HANDLE process() const { return process_.get(); }
    OutputCollector& collector() { return collector_; }
    // Kills the job, the child with it if it still runs.
    void kill() const;
    // Kills what is left of the job, waits for the child and returns its
    // exit code; 1 when the wait fails.
    std::int32_t finish();

private:
    UniqueHandle job_;
    UniqueHandle process_;
    UniqueHandle thread_;
    bool inJob_ = false;
    // After the handles it names, so that it stops watching before they close.
    InterruptWatch interrupts_;
    OutputCollector collector_;
};

bool Child::start(const ProcessRequest& request, SetupSteps& steps) {
    UniqueHandle readEnd;
    // Closed on return: from then on only the child and what it starts hold
    // the write end, so the pipe reports its end once they have all gone.
    UniqueHandle writeEnd;
    UniqueHandle input; // closed on return, too
    if (!steps.check("CreatePipe",
                     [&] { return windowsError(createOutputPipe(readEnd, writeEnd)); }) ||
        !collector_.open(std::move(readEnd), steps) ||
        !steps.check("CreateFileW", [&] { return windowsError(openEmptyInput(input)); })) {
        return false;
    }

    // The job exists before the child, which starts suspended and is
    // assigned before it runs: nothing it starts can escape the job.
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!steps.check("CreateJobObjectW",
                     [&] {
                         job_.reset(CreateJobObjectW(nullptr, nullptr));
                         return windowsError(static_cast<bool>(job_));
                     }) ||
        !steps.check("SetInformationJobObject",
                     [&] {
                         return windowsError(
                             SetInformationJobObject(job_.get(), JobObjectExtendedLimitInformation,
                                                     &limits, sizeof(limits)));
                     }) ||
        !interrupts_.start(job_.get(), steps)) {
        return false;
    }

    InheritedHandles inherited(input.get(), writeEnd.get());
    if (!inherited.build(steps)) {
        return false;
    }
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof(startup);
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = input.get();
    startup.StartupInfo.hStdOutput = writeEnd.get();
    startup.StartupInfo.hStdError = writeEnd.get();
    startup.lpAttributeList = inherited.list();
    PROCESS_INFORMATION info{};
    std::wstring commandLine = buildCommandLine(request.executable.native(), request.arguments);
    const wchar_t* directory =
        request.workingDirectory.empty() ? nullptr : request.workingDirectory.c_str();
    if (!steps.check("CreateProcessW", [&] {
            const std::lock_guard held(InterruptWatch::lock());
            const bool created = CreateProcessW(request.executable.c_str(), commandLine.data(),
                                                nullptr, nullptr, TRUE,
                                                CREATE_NO_WINDOW | CREATE_NEW_PROCESS_GROUP |
                                                    CREATE_SUSPENDED | EXTENDED_STARTUPINFO_PRESENT,
                                                nullptr, directory, &startup.StartupInfo, &info);
            const std::uint32_t error = windowsError(created);
            if (created) {
                interrupts_.watchProcess(info.hProcess);
            }
            return error;
        })) {
        return false;
    }
    process_.reset(info.hProcess);
    thread_.reset(info.hThread);

    inJob_ = steps.check("AssignProcessToJobObject", [&] {
        return windowsError(AssignProcessToJobObject(job_.get(), process_.get()));
    });
    return inJob_ && steps.check("ResumeThread", [&] {
        return windowsError(ResumeThread(thread_.get()) != static_cast<DWORD>(-1));
    });
}

void Child::kill() const {
    if (inJob_) {
        TerminateJobObject(job_.get(), 1);
    } else {
        TerminateProcess(process_.get(), 1);
    }
}

std::int32_t Child::finish() {
    kill();
    DWORD status = 1;
    if (WaitForSingleObject(process_.get(), INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process_.get(), &status)) {
        status = 1;
    }
    interrupts_.stop();
    process_.reset();
    return static_cast<std::int32_t>(status);
}

// Reads the child's outputs until they close and the child has ended, or
// the time limit and its grace period are over. A process the child left
// behind holding the pipe is killed at the limit too.
CollectionEnd collect(Child& child, RunDeadline deadline) {
    OutputCollector& collector = child.collector();
    bool timedOut = false;
    bool childRunning = true;
    while (childRunning || !collector.finished()) {
        if (deadline.passed()) {
            if (deadline.inGrace()) {
                break;
            }
            childRunning = WaitForSingleObject(child.process(), 0) == WAIT_TIMEOUT;
            timedOut = childRunning;
            child.kill();
            deadline.startGrace();
            continue;
        }
        HANDLE waits[2];
        DWORD count = 0;
        if (childRunning) {
            waits[count++] = child.process();
        }
        if (!collector.finished()) {
            waits[count++] = collector.event();
        }
        const DWORD woke = WaitForMultipleObjects(
            count, waits, FALSE, static_cast<DWORD>(deadline.millisecondsLeft(kLongestTimeout)));
        if (woke == WAIT_TIMEOUT) {
            continue;
        }
        if (woke >= WAIT_OBJECT_0 + count) {
            child.kill(); // a failed wait must not leave the child running
            break;
        }
        if (waits[woke - WAIT_OBJECT_0] == child.process()) {
            childRunning = false;
        } else {
            collector.onEventSignalled();
        }
    }
    return timedOut ? CollectionEnd::TimedOut : CollectionEnd::Finished;
}

class WindowsProcessRunner final : public IProcessRunner {
public:
    explicit WindowsProcessRunner(SetupFault fault)
        : fault_(std::move(fault)) {}
    ProcessResult run(const ProcessRequest& request) override;

private:
    SetupFault fault_;
};

ProcessResult WindowsProcessRunner::run(const ProcessRequest& request) {
    ProcessResult result;
    // Quoting for the C runtime cannot keep cmd.exe from acting on "&",
    // "%VAR%" or "^" in the path or the arguments, so a batch file is never
    // started (and Spine's command-line executable is none).
    if (isBatchFile(request.executable.native())) {
        result.errorMessage =
            "A batch file is not started: cmd.exe would reinterpret its command line.";
        return result;
    }
    if (!fitsAsWorkingFolder(request.workingDirectory)) {
        result.errorMessage = "The working folder is too long: Windows starts a program only in a "
                              "folder of at most 258 characters.";
        return result;
    }
    // A file that cannot be read is left to CreateProcessW, which says why.
    UniqueHandle program = openProgram(request.executable);
    if (program && !beginsAsWindowsProgram(program.get()).value_or(true)) {
        result.errorMessage = "The file is not a Windows program.";
        return result;
    }
    SetupSteps steps(fault_);
    Child child(result.output);
    const bool started = child.start(request, steps);
    program.reset(); // CreateProcessW has opened it, or will not
    if (!started) {
        result.errorMessage = steps.message();
        return result;
    }
    result.started = true;
    result.timedOut = collect(child, RunDeadline(request.timeout)) == CollectionEnd::TimedOut;
    result.exitCode = child.finish();
    return result;
}

} // namespace

std::unique_ptr<IProcessRunner> createProcessRunner() {
    return createProcessRunner(nullptr);
}

std::unique_ptr<IProcessRunner> createProcessRunner(SetupFault fault) {
    return std::make_unique<WindowsProcessRunner>(std::move(fault));
}

} // namespace hbk
