#include "ReportFormat.h"

#include "CiReportWriters.h"
#include "support/RepositoryPath.h"

#include <array>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace hbk {

namespace {

// Leaves out the detected reports, and hands on the rest.
class WithoutDetected final : public DataReportWriter {
public:
    explicit WithoutDetected(std::unique_ptr<DataReportWriter> writer)
        : writer_(std::move(writer)) {}

    bool write(const std::filesystem::path& path, const DataReport& report) override {
        return report.status == DataStatus::Detected || writer_->write(path, report);
    }
    void finish() override { writer_->finish(); }

private:
    std::unique_ptr<DataReportWriter> writer_;
};

} // namespace

ReportFormat reportFormat(const CommandLine& line) {
    constexpr std::array<std::pair<std::string_view, ReportFormat>, 4> kNamed{{
        {"json", ReportFormat::Json},
        {"github", ReportFormat::GitHub},
        {"junit", ReportFormat::JUnit},
        {"gitlab", ReportFormat::GitLab},
    }};
    const std::optional<NativeArgument> given = line.value("--format");
    if (given) {
        const std::string name = asciiText(*given);
        for (const auto& [text, format] : kNamed) {
            if (name == text) {
                return format;
            }
        }
    }
    return ReportFormat::Text;
}

std::unique_ptr<DataReportWriter> dataReportWriter(ReportFormat format, bool quiet) {
    const auto quietly =
        [quiet](std::unique_ptr<DataReportWriter> writer) -> std::unique_ptr<DataReportWriter> {
        if (quiet) {
            return std::make_unique<WithoutDetected>(std::move(writer));
        }
        return writer;
    };
    switch (format) {
    case ReportFormat::Json:
        return quietly(std::make_unique<JsonReports>());
    case ReportFormat::GitHub:
        return std::make_unique<GitHubAnnotations>(std::cout, RepositoryPaths::ofCurrentFolder());
    case ReportFormat::JUnit:
        return std::make_unique<JUnitReport>(std::cout, RepositoryPaths::ofCurrentFolder());
    case ReportFormat::GitLab:
        return std::make_unique<CodeQualityReport>(std::cout, RepositoryPaths::ofCurrentFolder());
    case ReportFormat::Text:
        break;
    }
    return quietly(std::make_unique<TextStanzas>());
}

} // namespace hbk
