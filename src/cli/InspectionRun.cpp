/*
 * Drives inspect-data over many paths. As the TreeVisitor of a walk, it keeps only folders and
 * files named like skeletons. It hands each file to `reads_`, which reads on its threads and
 * returns each report in order to the callback set up in the constructor. That callback re-judges
 * the report by `judge_` when one is set, and report() counts it and appends it to `pending_`.
 * report() also writes `pending_` out once it is large enough, unless reports are withheld.
 * withhold(), judgeBy(), release() and abandon() hold reports back until the project's runtime is
 * known, and finish() ends the document, prints the summary and returns the exit code.
 */
#include "InspectionRun.h"

#include "cli/Reports.h"
#include "data/SkeletonName.h"
#include "support/FileType.h"
#include "support/PathText.h"

#include <algorithm>
#include <iostream>
#include <numeric>
#include <optional>
#include <string>

namespace hbk {

namespace {

// Output is written once this much is pending, in whole reports.
constexpr std::size_t kOutputPiece = std::size_t{64} << 10;
// Reports judged but withheld, at most: about a megabyte of output.
constexpr std::size_t kWithheldReports = 4096;

std::string plural(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

constexpr const char* kNotAFile = "Skeleton data file is not a regular file.";

DataReport notRead(const char* message) {
    return {DataFormat::Unknown, DataStatus::FileMissing, std::nullopt, message};
}

} // namespace

// The first callback runs on the read threads. The second receives each path with what its read
// made.
InspectionRun::InspectionRun(const SkeletonDataInspector& inspector, DataReportWriter& writer,
                             std::size_t threads)
    : inspector_(inspector)
    , writer_(writer)
    , reads_(
          threads, [this](const FoundFile& file) { return read(file); },
          [this](const std::filesystem::path& path, std::optional<DataReport> made) {
              // A read that made nothing is a file that holds no skeleton data: it is only
              // counted.
              if (!made) {
                  ++notSkeletons_;
                  return;
              }
              // A report with a known version is made again from its format and version by the
              // versions judged against, replacing the verdict of the inspector's own versions.
              if (judge_ && made->version) {
                  made = judge_->report(made->format, *made->version);
              }
              report(path, *made);
          }) {}

void InspectionRun::withhold(std::function<void()> whenFull) {
    withheld_ = true;
    whenFull_ = std::move(whenFull);
    reads_.hold([this] { tellFull(); });
}

void InspectionRun::tellFull() {
    if (whenFull_) {
        // whenFull_ is emptied before it is called, so it runs at most once even if the hold tells
        // again.
        std::exchange(whenFull_, {})();
    }
}

void InspectionRun::judgeBy(SupportedVersions versions) {
    judge_ = versions;
    // Storing the versions first means that every report let through afterwards is judged by them.
    reads_.release();
}

void InspectionRun::release() {
    withheld_ = false;
    // The left-out notices held back go to standard error now. Pending output waits for the next
    // full piece or for finish().
    std::cerr << std::exchange(withheldErrors_, {});
    if (pending_.size() >= kOutputPiece) {
        flush();
    }
}

void InspectionRun::abandon() {
    abandoned_ = true;
    // Nothing of an abandoned run is written, so its held notices are dropped too.
    withheldErrors_.clear();
    reads_.abandon();
}

bool InspectionRun::inspectArgument(const std::filesystem::path& path, TreeVisitor* beside) {
    if (done()) {
        return false;
    }
    // A non-folder argument is inspected by the inspector directly, whatever its name, and added
    // with its report made.
    if (!isFolder(path)) {
        // Named by the user, it is read here and now: it may be a pipe.
        reads_.add(path, inspector_.inspect(path));
        return false;
    }
    // The return value tells the caller whether `beside` shared the walk.
    if (beside == nullptr) {
        walkTree(path, *this);
        return false;
    }
    TreeVisitor* const visitors[] = {this, beside};
    walkTree(path, visitors);
    return true;
}

void InspectionRun::folder(const ListedFolder& /*folder*/, std::vector<FolderEntry>& entries) {
    // Every folder is entered; files are opened only when named like
    // skeletons.
    std::erase_if(entries, [](const FolderEntry& entry) {
        return entry.type != EntryType::Folder &&
               skeletonNameOf(std::filesystem::path(entry.name)) == SkeletonName::None;
    });
}

void InspectionRun::file(FoundFile file) {
    reads_.add(std::move(file));
}

// On a thread of the reads: touches nothing of the run's but the inspector,
// which keeps no state.
std::optional<DataReport> InspectionRun::read(const FoundFile& file) const {
    const OpenedFile opened = openFound(file);
    if (opened.status == FileOpening::NotAFile) {
        return notRead(kNotAFile);
    }
    if (!opened.source) {
        return notRead("Skeleton data file could not be opened.");
    }
    return inspector_.inspectFound(*opened.source, skeletonNameOf(file.path));
}

void InspectionRun::notAFile(const std::filesystem::path& path) {
    reads_.add(path, notRead(kNotAFile));
}

void InspectionRun::unreadableFolder(const std::filesystem::path& path) {
    reads_.add(path, notRead("Folder could not be read."));
}

void InspectionRun::report(const std::filesystem::path& path, const DataReport& report) {
    const auto status = static_cast<std::size_t>(report.status);
    // at() checks that the status fits the four counters.
    ++made_.at(status);
    if (writer_.write(pending_, path, report)) {
        ++inPending_.at(status);
    } else {
        // A path that cannot be printed leaves its report out, and says so,
        // rather than the whole run stopping.
        ++leftOut_;
        const std::string message = leftOutMessage(path) + '\n';
        if (withheld_) {
            withheldErrors_ += message;
        } else {
            std::cerr << message;
        }
    }
    if (withheld_) {
        // Withheld from the start, so every report made waits.
        if (std::accumulate(made_.begin(), made_.end(), std::size_t{0}) >= kWithheldReports) {
            tellFull();
        }
    } else if (pending_.size() >= kOutputPiece) {
        flush();
    }
}

bool InspectionRun::flush() {
    if (outputFailed_) {
        return false;
    }
    // While withheld or abandoned, nothing is written and `pending_` keeps growing. true means no
    // write has failed.
    if (withheld_ || abandoned_) {
        return true;
    }
    std::cout.write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
    std::cout.flush();
    // The stream is checked after the flush, so a full disk or closed pipe shows up here.
    if (!std::cout) {
        outputFailed_ = true;
        return false;
    }
    pending_.clear();
    for (std::size_t status = 0; status < written_.size(); ++status) {
        // Only after a successful write do the pending counts become written ones.
        written_[status] += std::exchange(inPending_[status], 0);
    }
    return true;
}

std::string InspectionRun::summary() const {
    // After a failed write only what was written counts: the rest is lost.
    const StatusCounts& counts = outputFailed_ ? written_ : made_;
    const std::size_t reports = std::accumulate(counts.begin(), counts.end(), std::size_t{0});
    std::string text = summaryStart_;
    if (outputFailed_) {
        text += "Summary: " + plural(reports, "report", "reports") +
                " written before the output failed (";
    } else if (reports == 0) {
        // With nothing made, the per-status list is left out. Otherwise, 1 detected report reads
        // "Summary: 1 report (1 ..., 0 ..., ...)", with every status listed.
        text += "Summary: no skeleton data found (0 reports)";
    } else {
        text += "Summary: " + plural(reports, "report", "reports") + " (";
    }
    if (outputFailed_ || reports != 0) {
        for (std::size_t status = 0; status < counts.size(); ++status) {
            text += (status == 0 ? "" : ", ") + std::to_string(counts[status]) + ' ' +
                    toString(static_cast<DataStatus>(status));
        }
        text += ')';
    }
    if (leftOut_ != 0) {
        text += ", " + plural(leftOut_, "report", "reports") + " left out";
    }
    return text + ", " + plural(notSkeletons_, "non-skeleton file", "non-skeleton files") +
           " skipped.\n";
}

void InspectionRun::endDocument() {
    reads_.stop();
    // `ended_` keeps finish() after endDocument() from closing the document twice. A failed or
    // abandoned run writes no ending.
    if (!outputFailed_ && !ended_ && !abandoned_) {
        ended_ = true;
        writer_.finish(pending_);
        flush();
    }
}

int InspectionRun::finish() {
    if (!outputFailed_) {
        // After a failed write, the reads still queued are not waited for. endDocument() stops
        // them instead.
        reads_.finish();
    }
    endDocument();
    std::cerr << summary();
    if (outputFailed_) {
        // The tool's last check of the output says that it failed.
        return 1;
    }
    const std::size_t reports = std::accumulate(made_.begin(), made_.end(), std::size_t{0});
    // A run with no reports, any report not detected, or any report left out exits 1.
    const bool allDetected = made_[static_cast<std::size_t>(DataStatus::Detected)] == reports;
    return reports != 0 && allDetected && leftOut_ == 0 ? 0 : 1;
}

} // namespace hbk
