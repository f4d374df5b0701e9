#pragma once

#include "data/DataReport.h"
#include "probe/ProbeReport.h"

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

// The report lines, each "key: value\n". The probe report's path goes
// through textFromPath and so can throw PathTextError.
std::string formatProbeReport(const ProbeReport& report);
std::string formatDataReport(const DataReport& report);

// Write the formatted report to standard output in one piece, so that a
// failed path conversion prints nothing rather than half a report.
void printProbeReport(const ProbeReport& report);
void printDataReport(const DataReport& report);

} // namespace hbk
