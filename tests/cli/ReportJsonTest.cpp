/*
 * Checks the JSON forms of probe and data reports and the writer that lays out a JSON array of
 * them. probeJson and dataJson build nlohmann::json objects whose keys keep a fixed order, and
 * jsonText turns one into compact text. JsonArrayWriter appends elements to a caller's string one
 * per line and closes the array in finish.
 */
#include "cli/ReportJson.h"

#include <gtest/gtest.h>

#include <string>

namespace hbk {
namespace {

// Unlike the text report, an absent launcher version is written as null, not left out, and
// timedOut is always present.
TEST(ReportJsonTest, ProbeFieldsInTheOrderOfTheTextReport) {
    ProbeReport report;
    report.path = "Spine/Spine.com";
    report.status = ProbeStatus::Available;
    report.editorVersion = Version{4, 2, 35};
    report.edition = "Pro";
    report.started = true;
    report.exitCode = 0;
    report.message = "Spine CLI probe succeeded.";
    EXPECT_EQ(jsonText(probeJson(report)),
              R"({"path":"Spine/Spine.com","status":"available","message":"Spine CLI probe )"
              R"(succeeded.","launcher":null,"editor":"4.2.35","edition":"Pro","exitCode":0,)"
              R"("timedOut":false})");
}

// exitCode is null unless the process started, whatever number the report holds; once started,
// even -1 is written.
TEST(ReportJsonTest, NoExitCodeWhenNothingStarted) {
    ProbeReport report;
    report.status = ProbeStatus::LaunchFailed;
    report.exitCode = -1;
    EXPECT_TRUE(probeJson(report)["exitCode"].is_null());
    report.started = true;
    EXPECT_EQ(probeJson(report)["exitCode"], -1);
}

TEST(ReportJsonTest, DataFieldsWithVersionAsText) {
    const DataReport report{DataFormat::Skel, DataStatus::UnsupportedVersion, Version{4, 4, {}},
                            "Spine data version is outside the supported range."};
    // The version is written as text, with the patch only when present, so 4.4 here.
    EXPECT_EQ(jsonText(dataJson("a/b.skel", report)),
              R"({"file":"a/b.skel","format":"skel","status":"unsupported-version",)"
              R"("version":"4.4","message":"Spine data version is outside the supported range."})");
    const DataReport missing{DataFormat::Unknown, DataStatus::FileMissing, std::nullopt, "x"};
    EXPECT_TRUE(dataJson("a", missing)["version"].is_null());
}

TEST(ReportJsonTest, TextThatIsNotCleanStaysValidJson) {
    ProbeReport report;
    // The explicit length of 16 takes every byte of the literal, from "Pro" through the closing
    // quote, including the raw 0xff and 0xfe.
    report.edition = std::string("Pro\xff\xfe X\x01\x1b[0m\n\"q\"", 16);
    const std::string text = jsonText(probeJson(report));
    // Each byte that is not UTF-8 is U+FFFD; control characters are escaped.
    EXPECT_NE(text.find(R"("edition":"Pro)"
                        "\xef\xbf\xbd\xef\xbf\xbd"
                        R"( X\u0001\u001b[0m\n\"q\"")"),
              std::string::npos)
        << text;
    // Whatever bytes went in, the output must still parse as JSON.
    EXPECT_TRUE(nlohmann::json::accept(text));
}

TEST(JsonArrayWriterTest, OneElementALine) {
    std::string out;
    // An array with no elements still closes, as [] on one line.
    JsonArrayWriter none;
    none.finish(out);
    EXPECT_EQ(out, "[]\n");

    std::string two;
    JsonArrayWriter array;
    array.add(two, {{"path", "a"}});
    array.add(two, {{"path", "b"}});
    array.finish(two);
    // Elements sit one to a line, indented two spaces, with a comma after all but the last and
    // each bracket on a line of its own.
    EXPECT_EQ(two, "[\n  {\"path\":\"a\"},\n  {\"path\":\"b\"}\n]\n");
    EXPECT_EQ(nlohmann::json::parse(two).size(), 2u);
}

TEST(JsonArrayWriterTest, ElementsGivenAsTextShareTheLayout) {
    std::string out;
    JsonArrayWriter array;
    array.add(out, {{"path", "a"}});
    // addText takes an element already written as JSON text and places it just as add places one
    // given as a value.
    array.addText(out, R"({"path":"b"})");
    array.finish(out);
    EXPECT_EQ(out, "[\n  {\"path\":\"a\"},\n  {\"path\":\"b\"}\n]\n");
}

} // namespace
} // namespace hbk
