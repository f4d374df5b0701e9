#pragma once

#include "data/DataReport.h"
#include "data/SkeletonDataInspector.h"
#include "data/SkeletonTree.h"

#include <array>
#include <cstddef>
#include <filesystem>

namespace hbk {

// inspect-data over many paths: each report is printed as a stanza as soon
// as it is made ("file: <path>", then the report's lines, stanzas apart by
// an empty line), and counted for the summary and the exit code.
class InspectionRun final : public TreeVisitor {
public:
    explicit InspectionRun(const SkeletonDataInspector& inspector)
        : inspector_(inspector) {}

    // A path given on the command line: a folder is walked, anything else
    // inspected whatever its name.
    void inspectArgument(const std::filesystem::path& path);

    void file(const std::filesystem::path& path, SkeletonName name) override;
    void notAFile(const std::filesystem::path& path) override;
    void unreadableFolder(const std::filesystem::path& path) override;

    // Writes the summary line to standard error and returns the exit code:
    // 0 when there was a report and every report was printed and detected.
    int finish() const;

private:
    void report(const std::filesystem::path& path, const DataReport& report);

    const SkeletonDataInspector& inspector_;
    std::array<std::size_t, 4> byStatus_{};
    std::size_t reports_ = 0;
    std::size_t printed_ = 0;
    std::size_t leftOut_ = 0;
    std::size_t notSkeletons_ = 0;
};

} // namespace hbk
