#pragma once

#include "version/Version.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace hbk {

// The numbering is part of the contract: exit code 0 means value 0, and the
// help lists the statuses from 0 to UnrecognizedOutput.
enum class ProbeStatus : std::int32_t {
    Available = 0,
    ObservedButTimedOut = 1,
    PathMissing = 2,
    LaunchFailed = 3,
    UnrecognizedOutput = 4,
};
static_assert(static_cast<int>(ProbeStatus::Available) == 0 &&
              static_cast<int>(ProbeStatus::UnrecognizedOutput) == 4);

// What probing one Spine executable found. started, timedOut and exitCode
// come from the run; the text report does not print them.
struct ProbeReport {
    std::filesystem::path path;
    ProbeStatus status = ProbeStatus::UnrecognizedOutput;
    std::optional<Version> launcherVersion;
    std::optional<Version> editorVersion;
    std::string edition;
    // Whether a process ran at all; exitCode means nothing when not.
    bool started = false;
    bool timedOut = false;
    std::int32_t exitCode = -1;
    std::string message;

    friend bool operator==(const ProbeReport&, const ProbeReport&) = default;
};

} // namespace hbk
