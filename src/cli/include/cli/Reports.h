#pragma once

#include "data/DataReport.h"
#include "probe/ProbeReport.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace hbk {

// The lower-case names that scripts read; "unknown" for any other value.
std::string toString(ProbeStatus status);
std::string toString(DataFormat format);
std::string toString(DataStatus status);

// What each status means, one line, for the help.
std::string_view meaningOf(ProbeStatus status);
std::string_view meaningOf(DataStatus status);

// Said when a report over many paths is left out because its path cannot
// be printed, naming the closest folder above it that can.
std::string leftOutMessage(const std::filesystem::path& path);

// Said when a path to print cannot be: nothing else is printed.
inline constexpr const char* kUnprintablePath =
    "A path cannot be converted between text and the file-system code page.";

// The report lines, each "key: value\n". Nothing for a probe report whose
// path cannot be printed (textFromPath).
std::optional<std::string> formatProbeReport(const ProbeReport& report);
std::string formatDataReport(const DataReport& report);

void printDataReport(const DataReport& report);

} // namespace hbk
