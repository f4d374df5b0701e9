/*
 * Tests that parseRuntimeVersion accepts only two or three dot-separated decimal numbers and keeps
 * only major and minor, and that toString prints the parsed numbers without leading zeros or a
 * patch.
 */
#include "version/RuntimeVersion.h"

#include <gtest/gtest.h>

#include <optional>

namespace hbk {
namespace {

TEST(RuntimeVersionTest, ParsesTwoOrThreeNumbersOnly) {
    struct Case {
        const char* text;
        std::optional<RuntimeVersion> expected;
    };
    // Rejected inputs include any sign, blank, suffix, letter, empty part or fourth number, and an
    // eleven-digit major. A patch number is checked for form but is not kept, so "4.2.7" equals
    // "4.2".
    const Case cases[] = {
        {"4.2", RuntimeVersion{4, 2}},
        {"4.2.7", RuntimeVersion{4, 2}},
        {"3.8.20", RuntimeVersion{3, 8}},
        {"04.02", RuntimeVersion{4, 2}},
        {"5.0", RuntimeVersion{5, 0}},
        {"4", std::nullopt},
        {"4.", std::nullopt},
        {".2", std::nullopt},
        {"4.2.", std::nullopt},
        {"4.2.7.1", std::nullopt},
        {"4.2-beta", std::nullopt},
        {"4.2.7-beta", std::nullopt},
        {"-4.2", std::nullopt},
        {"+4.2", std::nullopt},
        {" 4.2", std::nullopt},
        {"4.2 ", std::nullopt},
        {"4,2", std::nullopt},
        {"v4.2", std::nullopt},
        {"", std::nullopt},
        {"99999999999.1", std::nullopt},
        {"4.?", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseRuntimeVersion(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST(RuntimeVersionTest, PrintsTheParsedForm) {
    EXPECT_EQ(parseRuntimeVersion("04.02")->toString(), "4.2");
    EXPECT_EQ(parseRuntimeVersion("4.2.7")->toString(), "4.2");
}

} // namespace
} // namespace hbk
