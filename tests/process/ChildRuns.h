#pragma once

// What the runner's test files share: the test child (hbk-test-child) and
// one run of it.
#include "process/ProcessRunner.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace hbk::test {

inline const std::filesystem::path kChild = HBK_TEST_CHILD;

// Whether the runner sweeps up what a child leaves outside its group (the
// POSIX runner on Linux; not the one built for macOS).
#ifdef HBK_SWEEPS_ORPHANS
inline constexpr bool kSweepsOrphans = true;
#else
inline constexpr bool kSweepsOrphans = false;
#endif

// Whether a process the child moves out of its group (a daemon) goes with
// the run: the job holds it on Windows, the sweep on Linux.
#ifdef _WIN32
inline constexpr bool kDaemonsGo = true;
#else
inline constexpr bool kDaemonsGo = kSweepsOrphans;
#endif

inline ProcessResult runChild(std::vector<std::string> arguments, std::int64_t timeout = 30000) {
    ProcessRequest request;
    request.executable = kChild;
    request.arguments = std::move(arguments);
    request.timeout = timeout;
    return createProcessRunner()->run(request);
}

// The process id the child wrote with pid=, grandchild= or daemon=.
inline std::int64_t readId(const std::filesystem::path& file) {
    std::int64_t id = -1;
    std::ifstream(file) >> id;
    return id;
}

} // namespace hbk::test
