/*
 * Tests two functions. lineSafeLength must return the number of leading bytes before the first
 * character that would break a report line, and its Tabs argument decides whether a tab counts as
 * such a character. breaksLine is checked code point by code point against the C0 controls, DEL,
 * the C1 controls and the two Unicode separators.
 */
#include "support/ReportLine.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>

namespace hbk {
namespace {

// One table row holds a text and its expected safe length under each Tabs mode; the two lengths
// differ only when a tab comes first, as "Pro\tX" gives 5 kept and 3 refused.
struct LineCase {
    const char* name;
    std::string text;
    std::size_t withTabs;    // lineSafeLength(text, Tabs::Kept)
    std::size_t withoutTabs; // lineSafeLength(text, Tabs::Refused)
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class LineSafeLengthTest : public testing::TestWithParam<LineCase> {};

TEST_P(LineSafeLengthTest, EndsAtTheFirstCharacterThatBreaksLines) {
    EXPECT_EQ(lineSafeLength(GetParam().text, Tabs::Kept), GetParam().withTabs);
    EXPECT_EQ(lineSafeLength(GetParam().text, Tabs::Refused), GetParam().withoutTabs);
}

// A multi-byte breaker is cut before its first byte, so "Pro" followed by encoded U+0085 gives 3.
// Bytes that form no complete UTF-8 character are kept, so a cut sequence at the end counts in
// full.
INSTANTIATE_TEST_SUITE_P(
    Table, LineSafeLengthTest,
    testing::Values(
        LineCase{"plain text", "Professional Edition", 20, 20}, LineCase{"empty", "", 0, 0},
        LineCase{"tab", "Pro\tX", 5, 3}, LineCase{"line feed", "Pro\nstatus: ok", 3, 3},
        LineCase{"carriage return", "Pro\rX", 3, 3},
        LineCase{"vertical tab", "Pro\vstatus: ok", 3, 3}, LineCase{"form feed", "Pro\fX", 3, 3},
        LineCase{"file separator", "Pro\x1cX", 3, 3}, LineCase{"group separator", "Pro\x1dX", 3, 3},
        LineCase{"record separator", "Pro\x1eX", 3, 3},
        LineCase{"NUL", std::string("Pro\0X", 5), 3, 3}, LineCase{"escape", "Pro\x1b[31mX", 3, 3},
        LineCase{"DEL", "Pro\x7fX", 3, 3}, LineCase{"U+0085 NEXT LINE", "Pro\xc2\x85X", 3, 3},
        LineCase{"U+0080, first C1 control", "Pro\xc2\x80X", 3, 3},
        LineCase{"U+009F, last C1 control", "Pro\xc2\x9fX", 3, 3},
        LineCase{"U+2028 LINE SEPARATOR", "Pro\xe2\x80\xa8X", 3, 3},
        LineCase{"U+2029 PARAGRAPH SEPARATOR", "Pro\xe2\x80\xa9X", 3, 3},
        LineCase{"U+00A0 and U+00E9 stay", "a\xc2\xa0\xc3\xa9", 5, 5},
        LineCase{"U+2026 and U+202F stay", "\xe2\x80\xa6\xe2\x80\xaf", 6, 6},
        LineCase{"bytes that are not UTF-8 stay", "\xff\xfe\x85\xa8", 4, 4},
        LineCase{"a cut sequence at the end stays", "Pro\xc2", 4, 4},
        LineCase{"a cut separator at the end stays", "Pro\xe2\x80", 5, 5}));

TEST(BreaksLineTest, NamesEveryBreakingCharacter) {
    // Stopping below 0x3000 covers the separators 0x2028 and 0x2029 and their neighbours such as
    // 0x2026 and 0x202F.
    for (char32_t c = 0; c < 0x3000; ++c) {
        const bool expected = c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029;
        EXPECT_EQ(breaksLine(c), expected) << static_cast<unsigned>(c);
    }
}

} // namespace
} // namespace hbk
