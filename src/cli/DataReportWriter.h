#pragma once

#include "cli/ReportJson.h"
#include "data/DataReport.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace hbk {

// The form inspect-data's reports over many paths take: each report is
// appended to the text on its way to standard output as it is made.
class DataReportWriter {
public:
    virtual ~DataReportWriter() = default;
    // Appends the report of one path; false when the path cannot be written
    // in this form, and nothing was.
    virtual bool write(std::string& out, const std::filesystem::path& path,
                       const DataReport& report) = 0;
    // Appends what ends the document.
    virtual void finish(std::string& out) = 0;
};

// Text: each report a stanza led by "file: <path>", stanzas apart by one
// empty line. A path the code page cannot carry, or that would break the
// report's lines, cannot be written.
class TextStanzas final : public DataReportWriter {
public:
    bool write(std::string& out, const std::filesystem::path& path,
               const DataReport& report) override;
    void finish(std::string& /*out*/) override {}

private:
    std::size_t written_ = 0;
};

// JSON: one array, an object per report. Every path can be written.
class JsonReports final : public DataReportWriter {
public:
    bool write(std::string& out, const std::filesystem::path& path,
               const DataReport& report) override;
    void finish(std::string& out) override { array_.finish(out); }

private:
    JsonArrayWriter array_;
};

} // namespace hbk
