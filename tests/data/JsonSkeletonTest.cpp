/*
 * Checks inspectJson, which scans no more than the first kJsonWindow bytes of a text for a "bones"
 * key and a "spine" version string. It reports the version as detected or unsupported, or the text
 * as invalid. Texts come from a MemorySource wrapped in a PrefixReader capped at the window; the
 * tests check the report, whether the bones key was seen, and how many bytes the source gave out.
 * Keys are matched in the raw text: at any depth, around blanks before the colon, and even inside
 * another string value. The leftmost spine value of the right shape decides.
 */
#include "data/JsonSkeleton.h"

#include "testsupport/MemorySource.h"
#include "testsupport/Reports.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace hbk {
namespace {

using test::kJsonVersionMessage;
using test::kSchemaMessage;

const DataReport kSchemaFailure = test::invalid(DataFormat::Json, kSchemaMessage);
// Unlike the schema failure, this report comes from a value shaped like a version whose numbers
// cannot be used, such as "3.8-beta" or a major too large.
const DataReport kInvalidVersion = test::invalid(DataFormat::Json, kJsonVersionMessage);

DataReport detected(const Version& version) {
    return test::detected(DataFormat::Json, version);
}

DataReport unsupported(const Version& version) {
    return test::unsupported(DataFormat::Json, version);
}

// Keeps the whole JsonCheck so tests can look at bonesKey as well as the report.
JsonCheck check(const std::string& text) {
    test::MemorySource source(text);
    PrefixReader reader(source, kJsonWindow);
    return inspectJson(reader);
}

DataReport inspectText(const std::string& text) {
    return check(text).report;
}

struct JsonCase {
    const char* name;
    std::string text;
    DataReport report;
};

void PrintTo(const JsonCase& c, std::ostream* os) {
    *os << c.name;
}

class InspectJsonTest : public testing::TestWithParam<JsonCase> {};

TEST_P(InspectJsonTest, Reports) {
    EXPECT_EQ(inspectText(GetParam().text), GetParam().report);
}

// Per these cases, 3.8.99 and 4.3.0 are supported while 3.7.94 and 4.4.0 are not. A suffix after
// the patch is dropped. A suffix after the minor, letters glued to the patch, or a hyphen with
// nothing after it are not accepted.
INSTANTIATE_TEST_SUITE_P(
    Table, InspectJsonTest,
    testing::Values(
        JsonCase{"nested spine, top-level bones",
                 R"({"skeleton":{"hash":"x","spine":"4.2.11"},"bones":[{"name":"root"}]})",
                 detected(test::version(4, 2, 11))},
        JsonCase{"spine after bones", R"({"bones":[],"skeleton":{"spine":"4.0.64"}})",
                 detected(test::version(4, 0, 64))},
        JsonCase{"blanks around colons", "{\"bones\" \t\r\n:[],\"spine\"\r\n :\n\t \"4.2\"}",
                 detected(test::version(4, 2))},
        JsonCase{"3.8.99", R"({"spine":"3.8.99","bones":[]})", detected(test::version(3, 8, 99))},
        JsonCase{"3.7.94", R"({"spine":"3.7.94","bones":[]})",
                 unsupported(test::version(3, 7, 94))},
        JsonCase{"4.4.0", R"({"spine":"4.4.0","bones":[]})", unsupported(test::version(4, 4, 0))},
        JsonCase{"suffix after patch", R"({"spine":"4.1.5-beta","bones":[]})",
                 detected(test::version(4, 1, 5))},
        JsonCase{"suffix after minor", R"({"spine":"3.8-beta","bones":[]})", kInvalidVersion},
        JsonCase{"major out of range", R"({"spine":"99999999999.1","bones":[]})", kInvalidVersion},
        JsonCase{"letters after patch", R"({"spine":"4.2.11x","bones":[]})", kSchemaFailure},
        JsonCase{"empty version", R"({"spine":"","bones":[]})", kSchemaFailure},
        JsonCase{"bare hyphen", R"({"spine":"4.2.11-","bones":[]})", kSchemaFailure},
        JsonCase{"number, not string", R"({"spine":4.2,"bones":[]})", kSchemaFailure},
        JsonCase{"later well-formed value",
                 R"({"spine":"x","skeleton":{"spine":"4.0.1"},"bones":[]})",
                 detected(test::version(4, 0, 1))},
        JsonCase{"leftmost match wins even when it does not parse",
                 R"({"spine":"3.8-beta","skeleton":{"spine":"4.0.1"},"bones":[]})",
                 kInvalidVersion},
        JsonCase{"keys are case-sensitive", R"({"Bones":[],"spine":"4.2.1"})", kSchemaFailure},
        JsonCase{"SPINE does not count", R"({"bones":[],"SPINE":"4.2.1"})", kSchemaFailure},
        JsonCase{"version without bones", R"({"skeleton":{"spine":"4.2.1"}})", kSchemaFailure},
        JsonCase{"bones without colon", R"({"bones" ,"spine":"4.2.1"})", kSchemaFailure},
        JsonCase{"bones key inside a string value",
                 R"({"spine":"4.2.1","note":"see "bones": here"})",
                 detected(test::version(4, 2, 1))},
        JsonCase{"NUL bytes are kept", std::string("{\0\"bones\":[],\0\"spine\":\"4.3.0\"}", 29),
                 detected(test::version(4, 3, 0))},
        JsonCase{"empty object", "{}", kSchemaFailure}, JsonCase{"empty text", "", kSchemaFailure},
        JsonCase{"vertical tab is white space in \\s", "{\"bones\"\v:[],\"spine\":\f\"4.2.0\"}",
                 detected(test::version(4, 2, 0))}));

TEST(InspectJsonLimitTest, ReadsExactlyTheFirstMebibyte) {
    std::string text = R"({"bones":[],"pad":")";
    // After this the text is one byte short of the window, so only the opening quote of "spine"
    // falls inside it.
    text.append(kJsonWindow - text.size() - 1, 'p');
    text += R"("spine":"4.2.1")"; // starts one byte inside the window
    test::MemorySource source(text);
    PrefixReader reader(source, kJsonWindow);
    EXPECT_EQ(inspectJson(reader).report, kSchemaFailure);
    // The source gives exactly the window even though more text follows.
    EXPECT_EQ(source.delivered(), kJsonWindow);
}

TEST(InspectJsonLimitTest, FindsAVersionThatEndsAtTheLastByte) {
    const std::string tail = R"("spine":"4.2.1")";
    std::string text = R"({"bones":[],"pad":")";
    // The padding makes the version's closing quote the window's last byte; the garbage after it
    // lies beyond the window.
    text.append(kJsonWindow - text.size() - tail.size(), 'p');
    text += tail;
    ASSERT_EQ(text.size(), kJsonWindow);
    EXPECT_EQ(inspectText(text + "garbage"), detected(test::version(4, 2, 1)));
}

TEST(InspectJsonLimitTest, BonesBeyondTheWindowDoNotCount) {
    std::string text = R"({"spine":"4.2.1","pad":")";
    // The padding alone fills a whole window, so "bones" lies beyond it while "spine" lies inside.
    text.append(kJsonWindow, ' ');
    text += R"(","bones":[]})";
    EXPECT_EQ(check(text).report, kSchemaFailure);
    // The version alone does not pass, and bonesKey shows which key was missing.
    EXPECT_FALSE(check(text).bonesKey);
}

TEST(InspectJsonReadingTest, StopsOnceBothAreFound) {
    std::string text = R"({"skeleton":{"hash":"x","spine":"4.2.11"},"bones":[)";
    // 600,000 trailing bytes: both keys lie in the first 4096-byte piece, so reading stops after
    // that piece.
    text.append(600000, 'b');
    test::MemorySource source(text);
    PrefixReader reader(source, kJsonWindow);
    const JsonCheck found = inspectJson(reader);
    EXPECT_EQ(found.report, detected(test::version(4, 2, 11)));
    EXPECT_TRUE(found.bonesKey);
    EXPECT_EQ(source.delivered(), 4096u);
}

TEST(InspectJsonReadingTest, AKeyAcrossTheEndOfAPieceIsFound) {
    // Each key and value in turn begins before the end of the first piece
    // and ends after it: the search goes on into the next piece.
    const std::string tail = R"("bones" : [], "spine" : "4.1.05-beta")";
    for (std::size_t cut = 1; cut < tail.size(); ++cut) {
        // The padding puts the first cut bytes of the tail at the end of the first 4096-byte
        // piece; cut runs over every split point in the tail.
        std::string text = "{" + std::string(4096 - cut - 1, ' ') + tail + "}";
        ASSERT_EQ(text.substr(4096 - cut, 4), tail.substr(0, 4));
        const JsonCheck found = check(text);
        // "4.1.05-beta" reads as patch 5: the leading zero is allowed and the suffix dropped.
        EXPECT_EQ(found.report, detected(test::version(4, 1, 5))) << cut;
        EXPECT_TRUE(found.bonesKey) << cut;
    }
}

TEST(InspectJsonReadingTest, ALongSuffixThatClosesInALaterPieceCounts) {
    // 70,000 bytes of suffix run across many 4 KiB pieces before the quote closes it, still well
    // inside the window.
    const std::string text = R"({"bones":[],"spine":"4.2.1-)" + std::string(70000, 'y') + "\"}";
    EXPECT_EQ(inspectText(text), detected(test::version(4, 2, 1)));
}

TEST(InspectJsonReadingTest, TellsAMissingBonesKeyFromAMissingVersion) {
    // A version of the right shape with no bones key leaves bonesKey false; a bad version with
    // bones present keeps it true, yet that text still fails as a schema failure.
    EXPECT_FALSE(check(R"({"frames":{"a.png":{}},"spine":"4.2.1"})").bonesKey);
    EXPECT_TRUE(check(R"({"bones":[],"spine":"x"})").bonesKey);
    EXPECT_EQ(check(R"({"bones":[],"spine":"x"})").report, kSchemaFailure);
}

} // namespace
} // namespace hbk
