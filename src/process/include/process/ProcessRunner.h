#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace hbk {

// The time limit of a run unless the caller gives one, in milliseconds.
inline constexpr std::int64_t kDefaultTimeoutMs = 10000;

struct ProcessRequest {
    // Started exactly as named: no search path, no default extension. A
    // relative path is taken against the caller's current directory.
    std::filesystem::path executable;
    // UTF-8; each non-empty argument reaches the child unchanged.
    std::vector<std::string> arguments;
    // Empty: the child starts in the caller's current directory.
    std::filesystem::path workingDirectory;
    std::int64_t timeout = kDefaultTimeoutMs;
};

struct ProcessResult {
    bool started = false;
    // The child was still running when the time limit ran out and was
    // killed with its group.
    bool timedOut = false;
    // The platform's status bit for bit (0x80000000 and above read
    // negative); 1 after a kill at the limit; -1 when nothing started.
    std::int32_t exitCode = -1;
    // Standard output and standard error in the order they reached the one
    // channel both share, raw bytes, at most kProcessOutputLimit of them.
    std::string output;
    // Why nothing started; empty whenever started is true.
    std::string errorMessage;
    // Something the child started could not be killed, or the run could
    // not make sure it was: it may still be running.
    bool leftBehind = false;
};

// Output beyond this is read and discarded, so that a child printing
// without end can neither block nor exhaust memory.
inline constexpr std::size_t kProcessOutputLimit = std::size_t{1} << 20;

// Windows waits take 32-bit milliseconds with 0xFFFFFFFF meaning forever;
// every runner treats a negative limit as 0 and caps it just below that.
inline constexpr std::int64_t kLongestTimeout = 0xFFFFFFFE;

// Runs one child to its end, or kills it and everything it started when the
// time limit runs out (also when a process it left behind keeps the output
// channel open past the limit), and leaves nothing running or open behind.
//
// - The child's standard input is empty (/dev/null, NUL), never the
//   caller's, which may be a list a loop is reading.
// - Windows: the child inherits that input and the output channel, and no
//   other handle of the caller (its own standard output among them).
// - Every setup call is checked. When one fails nothing runs: started is
//   false, exitCode -1, output empty, and errorMessage names the call as
//   "<call> failed: <code>" ("posix_spawnattr_setpgroup failed: 22",
//   "AssignProcessToJobObject failed: 5"; "pipe failed." and "CreatePipe
//   failed." carry no code). A child already created by then (suspended,
//   on Windows) is killed and waited for before run returns.
// - A child that cannot be reaped or waited for at the end reads exit code
//   1, as a killed child does.
// - POSIX: the child's parent is a supervisor, a process forked for the
//   run, which kills the child (whatever process group it moved to) and
//   its group at the limit, and whatever is left when the run ends or the
//   caller ends in any way. No wait lasts beyond the limit and a grace
//   period of one second.
// - POSIX, while the child runs: SIGCHLD is at its default (the child gets
//   it at its default too), so that a caller that ignores it can still wait
//   for the supervisor; and each of SIGINT, SIGTERM, SIGHUP and SIGQUIT
//   that the caller does not ignore is caught. When one comes, the child is
//   killed and everything reaped, the caller's dispositions are put back
//   and the signal is raised again, so that the caller ends by it as it
//   would have without the run (should a handler of the caller's return
//   instead, run reports the child as killed, exit code 1). A signal the
//   caller ignores stays ignored, for it and for the child. Runs of one
//   process take turns, as signal dispositions belong to the process.
// - Linux: the supervisor is a child subreaper, so that a process the child
//   moves out of its group (setsid) is handed to it when its parent ends;
//   all it is handed belongs to the run and is killed and reaped at the
//   end (at the limit too), never anything of the caller's. What could not
//   be killed sets leftBehind. Elsewhere on POSIX such a process escapes
//   the run.
// - Windows: the job object kills the child and everything it started when
//   the caller ends, however it ends. Refused before anything is created,
//   with errorMessage saying why: a batch file (.bat, .cmd), as cmd.exe
//   would reinterpret its command line; a working folder longer than
//   Windows keeps (258 characters and its trailing backslash); and a file
//   that does not begin with "MZ", as every Windows program does (Wine
//   would run a Linux program itself, outside the job). The file is kept
//   open, shared for reading only, from that look until CreateProcessW has
//   opened it, so it cannot be replaced in between; one that cannot be
//   opened is left to CreateProcessW, whose error is reported.
// - Windows, while the child runs: Ctrl-C or Ctrl-Break (which Wine makes of
//   SIGINT) kills the job, and the child while it is not yet in the job,
//   and ends the caller at once with STATUS_CONTROL_C_EXIT, the status
//   Windows' own handler gives (Wine's gives 0).
class IProcessRunner {
public:
    virtual ~IProcessRunner() = default;
    virtual ProcessResult run(const ProcessRequest& request) = 0;
};

// The runner of the platform the program was built for.
std::unique_ptr<IProcessRunner> createProcessRunner();

} // namespace hbk
