#pragma once

#include "DataReportWriter.h"
#include "cli/OrderedReads.h"
#include "data/DataReport.h"
#include "data/SkeletonDataInspector.h"
#include "data/SupportedVersions.h"
#include "walk/TreeWalk.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hbk {

// inspect-data over many paths: each report is written in the walk's order
// as soon as it and those before it are made, and counted for the summary
// and the exit code. Files are read on `threads` threads while the walk
// goes on (none: each as it is found). Standard output is written in pieces
// of whole reports, each flushed and checked, so that a failed write (a
// full disk, a closed pipe) ends the run at once and the summary can say
// how many reports were written before it.
class InspectionRun final : public TreeVisitor {
public:
    InspectionRun(const SkeletonDataInspector& inspector, DataReportWriter& writer,
                  std::size_t threads);

    // Reports wait, while the files are read, until judgeBy(): what they are
    // judged by is still being found; and once judged, they are written only
    // after release(). When more wait than are kept, `whenFull` is called,
    // once, and must judge and release them, or abandon them. abandon()
    // drops them, and the run writes nothing at all.
    void withhold(std::function<void()> whenFull);
    void judgeBy(SupportedVersions versions);
    void release();
    void abandon();

    // The summary line begins with `start`.
    void startSummaryWith(std::string start) { summaryStart_ = std::move(start); }

    // A path given on the command line: a folder is walked, anything else
    // inspected whatever its name. Nothing once the output has failed. A
    // folder is walked with `beside` too, when there is one: true then.
    bool inspectArgument(const std::filesystem::path& path, TreeVisitor* beside = nullptr);

    void folder(const ListedFolder& folder, std::vector<FolderEntry>& entries) override;
    void file(FoundFile file) override;
    void notAFile(const std::filesystem::path& path) override;
    void unreadableFolder(const std::filesystem::path& path) override;
    bool done() const override { return outputFailed_ || abandoned_; }

    // Ends what the writer writes, writes the summary line to standard
    // error and returns the exit code: 0 when there was a report and every
    // report was written and detected.
    int finish();

    // Drops the reads in flight and ends what the writer writes, with no
    // summary: for a run cut short by an error, so that the document
    // written is whole all the same. Withheld reports are not written.
    void endDocument();
    // Whether reports are withheld, and nothing has been written.
    bool withholding() const { return withheld_ && !abandoned_; }

private:
    using StatusCounts = std::array<std::size_t, 4>;

    std::optional<DataReport> read(const FoundFile& file) const;
    void report(const std::filesystem::path& path, const DataReport& report);
    // Writes what is pending; false once a write has failed.
    bool flush();
    void tellFull();
    std::string summary() const;

    const SkeletonDataInspector& inspector_;
    DataReportWriter& writer_;
    // Reports made, by status; those written out, by status; and those
    // pending in `pending_`.
    StatusCounts made_{};
    StatusCounts written_{};
    StatusCounts inPending_{};
    std::string pending_;
    std::string summaryStart_;
    std::size_t leftOut_ = 0;
    std::size_t notSkeletons_ = 0;
    bool outputFailed_ = false;
    bool ended_ = false;
    bool abandoned_ = false;
    std::optional<SupportedVersions> judge_;
    // While reports are withheld, so are the notices of those left out,
    // which standard error would carry.
    bool withheld_ = false;
    std::string withheldErrors_;
    std::function<void()> whenFull_;
    // Last, so that its threads have stopped before the rest goes.
    OrderedReads reads_;
};

} // namespace hbk
