/*
 * Picks the form of inspect-data's reports from --format and builds the writer that puts them out
 * in that form. reportFormat matches the given name exactly against four names and falls back to
 * text. dataReportWriter builds the matching writer. When quiet, it wraps the text and JSON
 * writers in WithoutDetected. The three CI writers are built on the current folder's repository
 * paths and are never wrapped.
 */
#include "ReportFormat.h"

#include "CiReportWriters.h"
#include "support/RepositoryPath.h"

#include <array>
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

    bool write(std::string& out, const std::filesystem::path& path,
               const DataReport& report) override {
        // A detected report is dropped and reported as written (true) without reaching the wrapped
        // writer; any other report goes through, and the wrapped writer's result is returned.
        return report.status == DataStatus::Detected || writer_->write(out, path, report);
    }
    void finish(std::string& out) override { writer_->finish(out); }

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
    // value gives the value given last, so "--format junit --format json" picks json; a name not
    // in the table, or one in other case such as "JSON", gives text here.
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
        return std::make_unique<GitHubAnnotations>(RepositoryPaths::ofCurrentFolder());
    case ReportFormat::JUnit:
        return std::make_unique<JUnitReport>(RepositoryPaths::ofCurrentFolder());
    case ReportFormat::GitLab:
        return std::make_unique<CodeQualityReport>(RepositoryPaths::ofCurrentFolder());
    case ReportFormat::Text:
        break;
    }
    return quietly(std::make_unique<TextStanzas>());
}

} // namespace hbk
