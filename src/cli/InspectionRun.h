#pragma once

#include "DataReportWriter.h"
#include "data/DataReport.h"
#include "data/SkeletonDataInspector.h"
#include "data/SkeletonTree.h"

#include <array>
#include <cstddef>
#include <filesystem>

namespace hbk {

// inspect-data over many paths: each report is written as soon as it is
// made, and counted for the summary and the exit code.
class InspectionRun final : public TreeVisitor {
public:
    InspectionRun(const SkeletonDataInspector& inspector, DataReportWriter& writer)
        : inspector_(inspector)
        , writer_(writer) {}

    // A path given on the command line: a folder is walked, anything else
    // inspected whatever its name.
    void inspectArgument(const std::filesystem::path& path);

    void file(const std::filesystem::path& path, SkeletonName name) override;
    void notAFile(const std::filesystem::path& path) override;
    void unreadableFolder(const std::filesystem::path& path) override;

    // Ends what the writer writes, writes the summary line to standard
    // error and returns the exit code: 0 when there was a report and every
    // report was written and detected.
    int finish();

private:
    void report(const std::filesystem::path& path, const DataReport& report);

    const SkeletonDataInspector& inspector_;
    DataReportWriter& writer_;
    std::array<std::size_t, 4> byStatus_{};
    std::size_t reports_ = 0;
    std::size_t leftOut_ = 0;
    std::size_t notSkeletons_ = 0;
};

} // namespace hbk
