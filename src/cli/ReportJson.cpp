/*
 * Turns probe and data reports into JSON objects whose keys keep the order written, and turns such
 * values into text, either whole or as an array built one element at a time. JsonArrayWriter keeps
 * only whether an element has been added: add or addText may be called any number of times, then
 * finish once to close the array.
 */
#include "cli/ReportJson.h"

#include "cli/Reports.h"
#include "support/PathText.h"

namespace hbk {

namespace {

nlohmann::ordered_json versionJson(const std::optional<Version>& version) {
    // A missing version becomes JSON null rather than an empty string.
    return version ? nlohmann::ordered_json(version->toString()) : nlohmann::ordered_json(nullptr);
}

} // namespace

nlohmann::ordered_json pathJson(const std::filesystem::path& path) {
    return utf8FromPath(path);
}

nlohmann::ordered_json probeJson(const ProbeReport& report) {
    // edition is null when empty, and exitCode is null when the process never started, so a reader
    // can tell a missing value from an empty or zero one.
    return {
        {"path", pathJson(report.path)},
        {"status", toString(report.status)},
        {"message", report.message},
        {"launcher", versionJson(report.launcherVersion)},
        {"editor", versionJson(report.editorVersion)},
        {"edition", report.edition.empty() ? nlohmann::ordered_json(nullptr)
                                           : nlohmann::ordered_json(report.edition)},
        {"exitCode", report.started ? nlohmann::ordered_json(report.exitCode)
                                    : nlohmann::ordered_json(nullptr)},
        {"timedOut", report.timedOut},
    };
}

nlohmann::ordered_json dataJson(const std::filesystem::path& file, const DataReport& report) {
    return {
        {"file", pathJson(file)},
        {"format", toString(report.format)},
        {"status", toString(report.status)},
        {"version", versionJson(report.version)},
        {"message", report.message},
    };
}

std::string jsonText(const nlohmann::ordered_json& value, int indent) {
    // The replace handler writes bytes that are not valid UTF-8 as U+FFFD instead of throwing;
    // with ensure_ascii false, other text stays UTF-8.
    return value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void JsonArrayWriter::add(std::string& out, const nlohmann::ordered_json& element) {
    addText(out, jsonText(element));
}

void JsonArrayWriter::addText(std::string& out, std::string_view element) {
    // The first element opens the array and each later one follows a comma, so two elements a and
    // b read "[\n  a,\n  b" before finish closes it.
    out += empty_ ? "[\n  " : ",\n  ";
    out += element;
    empty_ = false;
}

void JsonArrayWriter::finish(std::string& out) const {
    // With no element, the output is "[]", which is still a valid array.
    out += empty_ ? "[]\n" : "\n]\n";
}

} // namespace hbk
