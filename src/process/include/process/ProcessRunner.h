#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace hbk {

// Windows waits take 32-bit milliseconds with 0xFFFFFFFF meaning forever;
// every runner treats a negative limit as 0 and caps it just below that.
inline constexpr std::int64_t kLongestTimeout = 0xFFFFFFFE;

// Output beyond this is read and discarded, so that a child printing
// without end can neither block nor exhaust memory.
inline constexpr std::size_t kProcessOutputLimit = std::size_t{1} << 20;

struct ProcessRequest {
    // Started exactly as named: no search path, no default extension. A
    // relative path is taken against the caller's current directory.
    std::filesystem::path executable;
    // UTF-8; each argument reaches the child unchanged.
    std::vector<std::string> arguments;
    // Empty: the child starts in the caller's current directory.
    std::filesystem::path workingDirectory;
    // In milliseconds; unless the caller limits it, the longest there is.
    std::int64_t timeout = kLongestTimeout;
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
    // Why nothing started ("<call> failed: <code>"); empty whenever started
    // is true.
    std::string errorMessage;
    // Something the child started could not be killed, or the run could
    // not make sure it was: it may still be running.
    bool leftBehind = false;
};

// Runs one child to its end, or kills it and everything it started at the
// time limit, and leaves nothing running or open behind. README.md ("How a
// program is run") says what each platform guarantees. On POSIX a run
// catches SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGCONT while it lasts; when
// one of the first four comes, it kills the child and ends the caller by
// that signal (a handler of the caller's that returns instead gets the run
// back as killed, exit code 1). Runs of one process take turns, as signal
// dispositions belong to the process.
class IProcessRunner {
public:
    virtual ~IProcessRunner() = default;
    virtual ProcessResult run(const ProcessRequest& request) = 0;
};

// The runner of the platform the program was built for.
std::unique_ptr<IProcessRunner> createProcessRunner();

} // namespace hbk
