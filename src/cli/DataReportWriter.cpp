#include "DataReportWriter.h"

#include "cli/Reports.h"
#include "support/PathText.h"

#include <iostream>
#include <string>

namespace hbk {

bool TextStanzas::write(const std::filesystem::path& path, const DataReport& report) {
    std::string stanza;
    try {
        stanza = "file: " + textFromPath(path) + '\n' + formatDataReport(report);
    } catch (const PathTextError&) {
        return false;
    }
    std::cout << (written_++ == 0 ? "" : "\n") << stanza;
    return true;
}

JsonReports::JsonReports()
    : array_(std::cout) {}

bool JsonReports::write(const std::filesystem::path& path, const DataReport& report) {
    array_.add(dataJson(path, report));
    return true;
}

} // namespace hbk
