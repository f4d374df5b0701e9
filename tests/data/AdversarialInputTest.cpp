// Inputs built to make a backtracking matcher recurse deeply or search long:
// each must be inspected to an ordinary report, in both builds.
#include "data/JsonSkeleton.h"
#include "data/SkeletonDataInspector.h"
#include "testsupport/Reports.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>

namespace hbk {
namespace {

// The report for every case where the bones key and a closed version are not both found within the
// window.
const DataReport kSchemaFailure = test::invalid(DataFormat::Json, test::kSchemaMessage);

// Fills the rest of a 1 MiB text with a repeated byte pattern.
std::string fill(std::string head, const std::string& unit, std::string tail = "") {
    // Adds whole units only while head, unit and tail still fit, so the result never exceeds
    // kJsonWindow and falls short of it by less than one unit; with the 4-byte unit " \t\r\n", up
    // to 3 bytes stay unused.
    while (head.size() + unit.size() + tail.size() <= kJsonWindow) {
        head += unit;
    }
    // The tail is added once, after the units, so in the closing case its quote still lies inside
    // the window.
    return head + tail;
}

struct AdversarialCase {
    const char* name;
    std::string text;
    DataReport report;
};

void PrintTo(const AdversarialCase& c, std::ostream* os) {
    *os << c.name;
}

class AdversarialJsonTest : public testing::TestWithParam<AdversarialCase> {};

// The text is written to a real file and inspected from there, so the whole inspector runs, not
// only the JSON check.
TEST_P(AdversarialJsonTest, IsInspectedWithoutCrashing) {
    const test::TempDir dir;
    const std::filesystem::path file = dir.write("adversarial.json", GetParam().text);
    EXPECT_EQ(SkeletonDataInspector().inspect(file), GetParam().report);
}

std::string randomBytes() {
    // A fixed seed makes std::mt19937 give the same bytes on every run, so a failure can be
    // reproduced.
    std::mt19937 random(12345);
    std::string text = "{";
    // Each step adds one byte, the low 8 bits of a draw, so the text ends at exactly kJsonWindow
    // bytes.
    while (text.size() < kJsonWindow) {
        text += static_cast<char>(random() & 0xff);
    }
    return text;
}

// Every text fills about 1 MiB. Only the last one, whose long suffix is closed by a quote, yields
// a version; every other case must end as a plain schema failure rather than a crash or a stall.
INSTANTIATE_TEST_SUITE_P(
    MebibyteFiles, AdversarialJsonTest,
    testing::Values(AdversarialCase{"suffix without a closing quote",
                                    fill(R"({"bones":[],"spine": "4.2.1-)", "x"), kSchemaFailure},
                    AdversarialCase{
                        "suffix of non-quote bytes of every kind",
                        fill(R"({"bones":[],"spine": "4.2.1-)", std::string("\x01\xff\n\r\\ a", 7)),
                        kSchemaFailure},
                    AdversarialCase{"blanks after the bones key", fill(R"({"bones")", " \t\r\n"),
                                    kSchemaFailure},
                    AdversarialCase{"blanks after the spine key",
                                    fill(R"({"bones":[],"spine")", " \n"), kSchemaFailure},
                    AdversarialCase{"blanks after the spine colon",
                                    fill(R"({"bones":[],"spine":)", "\t "), kSchemaFailure},
                    AdversarialCase{"digits of the major", fill(R"({"bones":[],"spine":")", "7"),
                                    kSchemaFailure},
                    AdversarialCase{"digits of the minor", fill(R"({"bones":[],"spine":"4.)", "2"),
                                    kSchemaFailure},
                    AdversarialCase{"digits of the patch",
                                    fill(R"({"bones":[],"spine":"4.2.)", "1"), kSchemaFailure},
                    AdversarialCase{"repeated keys without values",
                                    fill("{", R"("bones" "spine": )"), kSchemaFailure},
                    AdversarialCase{"repeated unfinished versions",
                                    fill(R"({"bones":[],)", R"("spine":"4.2.1-)"), kSchemaFailure},
                    AdversarialCase{"quotes only", fill("{", "\""), kSchemaFailure},
                    AdversarialCase{"random bytes", randomBytes(), kSchemaFailure},
                    AdversarialCase{"long suffix that does close",
                                    fill(R"({"bones":[],"spine":"4.2.1-)", "y", R"("})"),
                                    test::detected(DataFormat::Json, test::version(4, 2, 1))}));

} // namespace
} // namespace hbk
