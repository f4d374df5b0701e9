#pragma once

#include "DataReportWriter.h"
#include "cli/CommandLine.h"

#include <memory>

namespace hbk {

// The forms of inspect-data's reports (--format). detect and probe take
// text and json only.
enum class ReportFormat { Text, Json, GitHub, JUnit, GitLab };

// The --format given last; text when none was.
ReportFormat reportFormat(const CommandLine& line);

// Where inspect-data's reports over many paths go, in that form, on
// standard output. Quiet leaves the detected reports out of text and JSON;
// the CI forms do not change (GitHub and GitLab list only problems anyway,
// and a test report lists the files that pass too). Writes nothing until a
// report or the end.
std::unique_ptr<DataReportWriter> dataReportWriter(ReportFormat format, bool quiet);

} // namespace hbk
