// Runs a child with the Windows process API: its standard output and
// standard error share one pipe, it runs inside a job object that kills it
// and everything it starts when the job is closed, and the pipe is read
// while the child runs, so a child of any output size ends on its own.
#include "Collection.h"
#include "PlatformRun.h"
#include "SetupSteps.h"
#include "process/WindowsCommandLine.h"
#include "support/UniqueHandle.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hbk {

namespace {

// The error code of a Windows call for SetupSteps: 0 when it succeeded.
std::uint32_t windowsError(bool succeeded) {
    if (succeeded) {
        return 0;
    }
    // A failed call that left no error code must still read as failed.
    const DWORD error = GetLastError();
    return error != 0 ? error : ERROR_GEN_FAILURE;
}

// Windows keeps a process's current folder, with a backslash at its end and
// a terminating null, in MAX_PATH characters: it starts no program in a
// longer one, and Wine's CreateProcessW overruns its memory on one.
bool fitsAsWorkingFolder(const std::filesystem::path& folder) {
    const std::wstring& text = folder.native();
    if (text.empty()) {
        return true; // the caller's own, which Windows has taken already
    }
    // The full path name, as Windows keeps it, with its null.
    const DWORD size = GetFullPathNameW(text.c_str(), 0, nullptr, nullptr);
    std::size_t length = size != 0 ? size - 1 : text.size();
    if (!text.ends_with(L'\\') && !text.ends_with(L'/')) {
        ++length;
    }
    return length < MAX_PATH;
}

// The program, opened to read its first bytes and shared for reading only,
// so that it cannot be written, replaced or removed until CreateProcessW has
// opened it too. None when it cannot be opened: CreateProcessW then says why.
UniqueHandle openProgram(const std::filesystem::path& executable) {
    return UniqueHandle(CreateFileW(executable.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Whether the file begins with "MZ", as every Windows program does; nothing
// when it cannot be read. Wine would start any other file that Linux can run
// (a script, say) itself, outside the job, where Windows starts none.
std::optional<bool> beginsAsWindowsProgram(HANDLE program) {
    char start[2] = {};
    DWORD got = 0;
    if (!ReadFile(program, start, sizeof(start), &got, nullptr)) {
        return std::nullopt;
    }
    return got == sizeof(start) && start[0] == 'M' && start[1] == 'Z';
}

// An anonymous pipe cannot be read with a time limit, so the output channel
// is a named pipe whose read end is overlapped; the write end, handed to the
// child, is an ordinary synchronous handle.
bool createOutputPipe(UniqueHandle& readEnd, UniqueHandle& writeEnd) {
    // Process ids are reused at once, and a pipe of an earlier process may
    // live on in a process that inherited it, so the name also holds the
    // time. The first-instance flag makes a clash fail instead of sharing.
    static std::atomic<unsigned long> serial{0};
    constexpr DWORD kBufferSize = 65536;
    for (int attempt = 0; attempt < 8; ++attempt) {
        LARGE_INTEGER now{};
        QueryPerformanceCounter(&now);
        const std::wstring name = L"\\\\.\\pipe\\halbrook-cli-" +
                                  std::to_wstring(GetCurrentProcessId()) + L"-" +
                                  std::to_wstring(now.QuadPart) + L"-" + std::to_wstring(serial++);
        readEnd.reset(CreateNamedPipeW(
            name.c_str(),
            PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
            PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0,
            kBufferSize, 0, nullptr));
        if (!readEnd) {
            continue;
        }
        SECURITY_ATTRIBUTES inheritable{};
        inheritable.nLength = sizeof(inheritable);
        inheritable.bInheritHandle = TRUE;
        writeEnd.reset(CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inheritable, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
        if (writeEnd) {
            return true;
        }
        readEnd.reset();
    }
    return false;
}

// The child reads an empty input, never the caller's, which may be a list a
// loop is reading: the NUL device, opened inheritable for the child.
bool openEmptyInput(UniqueHandle& input) {
    SECURITY_ATTRIBUTES inheritable{};
    inheritable.nLength = sizeof(inheritable);
    inheritable.bInheritHandle = TRUE;
    input.reset(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                            OPEN_EXISTING, 0, nullptr));
    return static_cast<bool>(input);
}

// The attribute list that makes the child inherit the given handles and no
// other: bInheritHandles alone hands it every inheritable handle of the
// tool, the tool's own standard output among them, onto which a child
// could write report lines of its own.
class InheritedHandles {
public:
    InheritedHandles(HANDLE input, HANDLE output)
        : handles_{input, output} {}
    ~InheritedHandles() {
        if (initialized_) {
            DeleteProcThreadAttributeList(list());
        }
    }
    InheritedHandles(const InheritedHandles&) = delete;
    InheritedHandles& operator=(const InheritedHandles&) = delete;

    bool build(SetupSteps& steps) {
        return steps.check("InitializeProcThreadAttributeList", [&] {
            // The first call only says how much room the list takes.
            SIZE_T size = 0;
            InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
            buffer_.resize(size);
            initialized_ = InitializeProcThreadAttributeList(list(), 1, 0, &size);
            return windowsError(initialized_);
        }) && steps.check("UpdateProcThreadAttribute", [&] {
            return windowsError(
                UpdateProcThreadAttribute(list(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_,
                                          sizeof(handles_), nullptr, nullptr));
        });
    }

    LPPROC_THREAD_ATTRIBUTE_LIST list() {
        return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(buffer_.data());
    }

private:
    HANDLE handles_[2];
    std::vector<unsigned char> buffer_;
    bool initialized_ = false;
};

// Keeps one overlapped read in flight on the pipe and appends what it
// brings. A read signals the event when it completes, at once or later, so
// each completion goes back through the caller's wait and deadline check.
// The destructor cancels a read in flight and waits for it, so the kernel
// never writes into the buffer after it is gone.
class OutputCollector {
public:
    explicit OutputCollector(std::string& output)
        : output_(output) {}
    ~OutputCollector() {
        if (inFlight_) {
            CancelIoEx(pipe_.get(), &overlapped_);
            DWORD ignored = 0;
            GetOverlappedResult(pipe_.get(), &overlapped_, &ignored, TRUE);
        }
    }
    OutputCollector(const OutputCollector&) = delete;
    OutputCollector& operator=(const OutputCollector&) = delete;

    // Takes the pipe and starts the first read, which waits for the child.
    bool open(UniqueHandle pipe, SetupSteps& steps) {
        pipe_ = std::move(pipe);
        if (!steps.check("CreateEventW", [&] {
                event_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
                return windowsError(static_cast<bool>(event_));
            })) {
            return false;
        }
        overlapped_.hEvent = event_.get();
        startRead();
        return true;
    }

    // Signalled when the read in flight has completed.
    HANDLE event() const { return event_.get(); }
    // Every write end is closed and all data was read, or reading failed.
    bool finished() const { return finished_; }

    void onEventSignalled() {
        DWORD got = 0;
        if (GetOverlappedResult(pipe_.get(), &overlapped_, &got, FALSE)) {
            inFlight_ = false;
            appendOutput(output_, buffer_, got);
            startRead();
        } else if (GetLastError() != ERROR_IO_INCOMPLETE) {
            inFlight_ = false;
            finished_ = true; // ERROR_BROKEN_PIPE: no writer is left
        }
    }

private:
    void startRead() {
        if (ReadFile(pipe_.get(), buffer_, sizeof(buffer_), nullptr, &overlapped_) ||
            GetLastError() == ERROR_IO_PENDING) {
            inFlight_ = true;
        } else {
            finished_ = true;
        }
    }

    UniqueHandle pipe_;
    UniqueHandle event_;
    std::string& output_;
    OVERLAPPED overlapped_{};
    char buffer_[65536]{};
    bool inFlight_ = false;
    bool finished_ = false;
};

BOOL WINAPI onConsoleInterrupt(DWORD event);

// Ctrl-C and Ctrl-Break while runs are on: each run's watch names its job,
// and its child until that is in the job, to the console control handler.
class InterruptWatch {
public:
    InterruptWatch() = default;
    ~InterruptWatch() { stop(); }
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // Held, it keeps the handler waiting: while the child is created, so that
    // no interruption falls between its creation and its being watched.
    static std::mutex& lock() {
        static std::mutex watches;
        return watches;
    }

    // Installs the handler and watches the job from now on.
    bool start(HANDLE job, SetupSteps& steps) {
        if (!steps.check("SetConsoleCtrlHandler", [] {
                return windowsError(SetConsoleCtrlHandler(onConsoleInterrupt, TRUE));
            })) {
            return false;
        }
        installed_ = true;
        const std::lock_guard held(lock());
        job_ = job;
        watched().push_back(this);
        return true;
    }

    // The child, not yet in the job; only with lock() held.
    void watchProcess(HANDLE process) { process_ = process; }

    // Before the job or the child's handle is closed.
    void stop() {
        {
            const std::lock_guard held(lock());
            std::erase(watched(), this);
            job_ = nullptr;
            process_ = nullptr;
        }
        if (installed_) {
            SetConsoleCtrlHandler(onConsoleInterrupt, FALSE);
            installed_ = false;
        }
    }

    // Only with lock() held, from the handler: the job kills the child and
    // all it started; the child is killed alone while it is not yet in it.
    static void killAll() {
        for (const InterruptWatch* watch : watched()) {
            if (watch->job_ != nullptr) {
                TerminateJobObject(watch->job_, STATUS_CONTROL_C_EXIT);
            }
            if (watch->process_ != nullptr) {
                TerminateProcess(watch->process_, STATUS_CONTROL_C_EXIT);
            }
        }
    }

private:
    static std::vector<InterruptWatch*>& watched() {
        static std::vector<InterruptWatch*> watches;
        return watches;
    }

    HANDLE job_ = nullptr;
    HANDLE process_ = nullptr;
    bool installed_ = false;
};

// The console calls this on a thread of its own. It ends every run's job and
// then the tool, at once and with the status Windows gives a process ended by
// Ctrl-C, as its own handler would (Wine's ends it with 0, which reads as
// success). TerminateProcess, not ExitProcess: the C runtime's clean-up could
// wait for locks the main thread, stopped anywhere, holds.
BOOL WINAPI onConsoleInterrupt(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
        return FALSE;
    }
    InterruptWatch::lock().lock(); // never released: the process ends here
    InterruptWatch::killAll();
    TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
    return TRUE;
}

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

} // namespace

ProcessResult runOnPlatform(const ProcessRequest& request, const SetupFault& fault) {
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
    SetupSteps steps(fault);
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

} // namespace hbk
