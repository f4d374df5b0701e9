/*
 * Implements the two inspect-data writers: text appends one stanza per report, and JSON adds one
 * object per report to a single array.
 */
#include "DataReportWriter.h"

#include "cli/Reports.h"
#include "support/PathText.h"

#include <optional>

namespace hbk {

bool TextStanzas::write(std::string& out, const std::filesystem::path& path,
                        const DataReport& report) {
    const std::optional<std::string> text = textFromPath(path);
    if (!text) {
        return false;
    }
    // written_ counts only the stanzas actually written, so a path refused earlier never leaves a
    // leading empty line.
    out += written_++ == 0 ? "file: " : "\nfile: ";
    out += *text;
    out += '\n';
    out += formatDataReport(report);
    return true;
}

bool JsonReports::write(std::string& out, const std::filesystem::path& path,
                        const DataReport& report) {
    array_.add(out, dataJson(path, report));
    return true;
}

} // namespace hbk
