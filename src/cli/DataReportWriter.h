#pragma once

#include "cli/ReportJson.h"
#include "data/DataReport.h"

#include <cstddef>
#include <filesystem>

namespace hbk {

// Where inspect-data's reports over many paths go, as each is made.
class DataReportWriter {
public:
    virtual ~DataReportWriter() = default;
    // Writes the report of one path; false when the path cannot be written
    // in this form, and nothing was.
    virtual bool write(const std::filesystem::path& path, const DataReport& report) = 0;
    virtual void finish() = 0;
};

// Text: each report a stanza led by "file: <path>", stanzas apart by one
// empty line. A path the code page cannot carry, or that would break the
// report's lines, cannot be written.
class TextStanzas final : public DataReportWriter {
public:
    bool write(const std::filesystem::path& path, const DataReport& report) override;
    void finish() override {}

private:
    std::size_t written_ = 0;
};

// JSON: one array, an object per report. Every path can be written.
class JsonReports final : public DataReportWriter {
public:
    JsonReports();
    bool write(const std::filesystem::path& path, const DataReport& report) override;
    void finish() override { array_.finish(); }

private:
    JsonArrayWriter array_;
};

} // namespace hbk
