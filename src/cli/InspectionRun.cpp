#include "InspectionRun.h"

#include "cli/Reports.h"
#include "support/FileType.h"
#include "support/PathText.h"

#include <iostream>
#include <string>

namespace hbk {

namespace {

bool isFolder(const std::filesystem::path& path) {
    return fileType(path) == std::filesystem::file_type::directory;
}

// The closest folder above the path that can be printed; empty when none.
std::string printableFolderOf(std::filesystem::path path) {
    while (path.has_relative_path() && path.has_parent_path() && path != path.parent_path()) {
        path = path.parent_path();
        try {
            return textFromPath(path);
        } catch (const PathTextError&) {
        }
    }
    return {};
}

std::string plural(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

} // namespace

void InspectionRun::inspectArgument(const std::filesystem::path& path) {
    if (isFolder(path)) {
        walkSkeletonTree(path, *this);
    } else {
        report(path, inspector_.inspect(path));
    }
}

void InspectionRun::file(const std::filesystem::path& path, SkeletonName name) {
    if (const std::optional<DataReport> found = inspector_.inspectFound(path, name)) {
        report(path, *found);
    } else {
        ++notSkeletons_;
    }
}

void InspectionRun::notAFile(const std::filesystem::path& path) {
    report(path, {DataFormat::Unknown, DataStatus::FileMissing, std::nullopt,
                  "Skeleton data file is not a regular file."});
}

void InspectionRun::unreadableFolder(const std::filesystem::path& path) {
    report(path, {DataFormat::Unknown, DataStatus::FileMissing, std::nullopt,
                  "Folder could not be read."});
}

void InspectionRun::report(const std::filesystem::path& path, const DataReport& report) {
    ++reports_;
    const auto status = static_cast<std::size_t>(report.status);
    if (status < byStatus_.size()) {
        ++byStatus_[status];
    }
    if (!writer_.write(path, report)) {
        // A path that cannot be printed leaves its report out, and says so,
        // rather than the whole run stopping.
        ++leftOut_;
        const std::string folder = printableFolderOf(path);
        std::cerr << "A report is left out: a path " << (folder.empty() ? "" : "in " + folder + " ")
                  << "cannot be printed here; --format json prints every path.\n";
    }
}

int InspectionRun::finish() {
    writer_.finish();
    std::string summary = reports_ == 0
                              ? "Summary: no skeleton data found (0 reports)"
                              : "Summary: " + plural(reports_, "report", "reports") + " (";
    if (reports_ != 0) {
        for (std::size_t status = 0; status < byStatus_.size(); ++status) {
            summary += (status == 0 ? "" : ", ") + std::to_string(byStatus_[status]) + ' ' +
                       toString(static_cast<DataStatus>(status));
        }
        summary += ')';
    }
    if (leftOut_ != 0) {
        summary += ", " + plural(leftOut_, "report", "reports") + " left out";
    }
    summary +=
        ", " + plural(notSkeletons_, "non-skeleton file", "non-skeleton files") + " skipped.\n";
    std::cerr << summary;
    const bool allDetected = byStatus_[static_cast<std::size_t>(DataStatus::Detected)] == reports_;
    return reports_ != 0 && allDetected && leftOut_ == 0 ? 0 : 1;
}

} // namespace hbk
