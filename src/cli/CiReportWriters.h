#pragma once

#include "DataReportWriter.h"
#include "cli/CiReports.h"
#include "data/DataReport.h"
#include "support/RepositoryPath.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <unordered_set>

namespace hbk {

// inspect-data's reports in the forms CI services show beside a change:
// GitHub annotations, a JUnit test report, GitLab Code Quality. Each path
// is relative to the repository (RepositoryPaths), the only form a service
// links to a file, and every path can be written. Making a writer writes
// nothing: a run that ends in a usage error leaves standard output empty.

// A workflow command a problem,
// "::error file=<path>,title=<status>::<problem text>"; a detected report
// writes nothing. GitHub annotates at most 10 errors of a step, so past 10 a
// notice at the end gives the total.
class GitHubAnnotations final : public DataReportWriter {
public:
    explicit GitHubAnnotations(RepositoryPaths paths)
        : paths_(std::move(paths)) {}

    bool write(std::string& out, const std::filesystem::path& path,
               const DataReport& report) override;
    void finish(std::string& out) override;

private:
    RepositoryPaths paths_;
    std::size_t errors_ = 0;
};

// One JUnit XML document in the form GitLab and Jenkins read: a suite named
// inspect-data, a test case per report, in it a failure (a version not
// supported, data without a valid version) or an error (a file that could
// not be read) when it is not detected. Written as the run goes, so the
// suite carries no counts. The first report or the end begins it.
class JUnitReport final : public DataReportWriter {
public:
    explicit JUnitReport(RepositoryPaths paths)
        : paths_(std::move(paths)) {}

    bool write(std::string& out, const std::filesystem::path& path,
               const DataReport& report) override;
    void finish(std::string& out) override;

private:
    void begin(std::string& out);

    RepositoryPaths paths_;
    bool begun_ = false;
};

// A GitLab Code Quality array, an issue a line for each problem. The
// fingerprint tells issues apart, so a problem already written (a file
// named twice) is not written again.
class CodeQualityReport final : public DataReportWriter {
public:
    explicit CodeQualityReport(RepositoryPaths paths)
        : paths_(std::move(paths)) {}

    bool write(std::string& out, const std::filesystem::path& path,
               const DataReport& report) override;
    void finish(std::string& out) override;

private:
    JsonArrayWriter array_;
    RepositoryPaths paths_;
    std::unordered_set<std::string> fingerprints_;
};

} // namespace hbk
