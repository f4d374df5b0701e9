/*
 * Checks how a binary skeleton's version is read from its opening bytes. inspectSkel turns the
 * input into a whole DataReport, and readSkelString decodes one length-prefixed string and moves
 * an offset past what it read. When the header's second string is readable, its version is taken
 * whatever its line and is then judged by the supported range. Otherwise a scan for version text
 * inside a 256-byte window decides. Each case gets its own MemorySource and PrefixReader, so no
 * case sees another's reads.
 */
#include "data/SkelHeader.h"

#include "data/JsonSkeleton.h"
#include "testsupport/MemorySource.h"
#include "testsupport/Reports.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace hbk {
namespace {

const DataReport kSkelFailure = test::invalid(DataFormat::Skel, test::kSkelMessage);

DataReport detected(const Version& version) {
    return test::detected(DataFormat::Skel, version);
}

DataReport unsupported(const Version& version) {
    return test::unsupported(DataFormat::Skel, version);
}

// A length-prefixed string with a one-byte prefix.
std::string skelString(const std::string& content) {
    // The prefix is the length plus one, which leaves zero for a null string: "abc" becomes 0x04
    // then abc, and an empty string is the lone byte 0x01. Only lengths up to 126 fit without the
    // high bit that would call for a second prefix byte.
    return std::string(1, static_cast<char>(content.size() + 1)) + content;
}

// The usual header: a 27-byte hash string, then the version string.
std::string header(const std::string& version) {
    // The 27 hash bytes take the prefix 28. The three bytes after the version string keep it from
    // being the last bytes of the input.
    return skelString(std::string(27, 'h')) + skelString(version) + std::string("\x10\x20\x30", 3);
}

// Filler of 0xee bytes moves the text to a chosen offset, so a case can put version text right at,
// or just past, the edge of the scan window.
std::string padded(std::size_t offset, const std::string& text) {
    return std::string(offset, '\xee') + text;
}

struct SkelCase {
    const char* name;
    std::string bytes;
    DataReport report;
};

void PrintTo(const SkelCase& c, std::ostream* os) {
    *os << c.name;
}

class InspectSkelTest : public testing::TestWithParam<SkelCase> {};

TEST_P(InspectSkelTest, Reports) {
    test::MemorySource source(GetParam().bytes);
    // The reader's cap is kJsonWindow, far above the scan window, so every cut these cases show
    // comes from inspectSkel itself.
    PrefixReader reader(source, kJsonWindow);
    EXPECT_EQ(inspectSkel(reader), GetParam().report);
}

// Worked cut: padded(251, "3.8.99") leaves five bytes inside the 256-byte window, so the scan sees
// "3.8.9"; patch 9 is below the 3.8 line's floor of 20, which gives UnsupportedVersion. The scan
// skips text of other lines, such as 4.4, 3.7 or 5.4, and skips a match right after a dot, so
// "4.4.12" gives nothing. A match after a digit does count, so "14.2.0" gives 4.2.0.
INSTANTIATE_TEST_SUITE_P(
    Table, InspectSkelTest,
    testing::Values(
        SkelCase{"header string", header("3.8.99"), detected(test::version(3, 8, 99))},
        SkelCase{"header string, old version", header("3.7.94"),
                 unsupported(test::version(3, 7, 94))},
        SkelCase{"header string, newer version", header("4.4.1"),
                 unsupported(test::version(4, 4, 1))},
        SkelCase{"header string, any line", header("12.0"), unsupported(test::version(12, 0))},
        SkelCase{"header string with suffix", header("4.2.5-beta"),
                 detected(test::version(4, 2, 5))},
        SkelCase{"null first string, scan finds it", std::string(1, '\0') + "xx 4.2.11 yy",
                 detected(test::version(4, 2, 11))},
        SkelCase{"scan does not take 4.4", std::string(1, '\0') + "4.4.0", kSkelFailure},
        SkelCase{"scan does not take 3.7", std::string(1, '\0') + "3.7.94", kSkelFailure},
        // The dotted tails "4.1" and "4.0" are no versions of their own.
        SkelCase{"scan does not take the tail of 4.4.12", std::string(1, '\0') + "4.4.12",
                 kSkelFailure},
        SkelCase{"scan does not take the tail of 5.4.0", std::string(1, '\0') + "5.4.0",
                 kSkelFailure},
        SkelCase{"scan goes on after a dotted tail", std::string(1, '\0') + "4.4.0 " + "4.2.7",
                 detected(test::version(4, 2, 7))},
        SkelCase{"scan, 3.8 with low patch", std::string(1, '\0') + "3.8.5",
                 unsupported(test::version(3, 8, 5))},
        SkelCase{"scan, suffix", std::string(1, '\0') + "4.3.2-rc.1",
                 detected(test::version(4, 3, 2))},
        SkelCase{"scan, suffix after minor", std::string(1, '\0') + "3.8-beta", kSkelFailure},
        SkelCase{"scan, two components", std::string(1, '\0') + "3.8",
                 detected(test::version(3, 8))},
        SkelCase{"scan is not anchored", std::string(1, '\0') + "14.2.0",
                 detected(test::version(4, 2, 0))},
        SkelCase{"leftmost match in the window",
                 std::string(1, '\0') + "4.0.1" + std::string(20, '\0') + "4.2.11",
                 detected(test::version(4, 0, 1))},
        SkelCase{"scan beyond the window", padded(256, "4.2.11"), kSkelFailure},
        SkelCase{"scan cut by the window", padded(251, "3.8.99"),
                 unsupported(test::version(3, 8, 9))},
        SkelCase{"scan across NUL bytes", padded(100, std::string("\0\0004.1.7\0", 9)),
                 detected(test::version(4, 1, 7))},
        SkelCase{"empty second string", skelString("abc") + skelString("") + "  ", kSkelFailure},
        SkelCase{"empty second string, scan", skelString("abc") + skelString("") + " 4.1.0",
                 detected(test::version(4, 1, 0))},
        SkelCase{"trailing blank, scan finds the raw bytes", header("3.8.99 "),
                 detected(test::version(3, 8, 99))},
        SkelCase{"second string cut short", skelString("abc") + "\x09" + "4.2",
                 detected(test::version(4, 2))},
        SkelCase{"empty input", "", kSkelFailure},
        SkelCase{"no version anywhere", std::string(300, 'z'), kSkelFailure}));

// Prefixes hold seven bits per byte, low group first, and the high bit asks for another byte.
// Worked: "\x81\x20" is 1 plus 0x20 shifted seven places, which is 4097, so 4096 bytes follow.
// "\x82\x20" asks for 4097 and is refused after its two prefix bytes. A fifth byte of 0x10 lands
// at bit 32 and drops out, leaving 1, an empty string.
TEST(ReadSkelStringTest, DecodesLengthPrefixes) {
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::string> content;
        // Where reading stands afterwards.
        std::size_t offset;
    };
    const std::string big(4096, 'b');
    const Case cases[] = {
        {"null string", std::string(1, '\0') + "abc", std::nullopt, 1},
        {"empty string", "\x01rest", std::string(), 1},
        {"short string",
         "\x04"
         "abcdef",
         std::string("abc"), 4},
        {"two-byte prefix at the limit", "\x81\x20" + big + "x", big, 4098},
        {"one above the limit, no content read", "\x82\x20" + big, std::nullopt, 2},
        {"five-byte prefix", std::string("\x85\x80\x80\x80\x00", 5) + "abcd!", std::string("abcd"),
         9},
        {"fifth byte's high bits drop out", std::string("\x81\x80\x80\x80\x10", 5) + "x",
         std::string(), 5},
        {"six-byte prefix is refused", std::string("\x81\x80\x80\x80\x80\x00", 6), std::nullopt, 5},
        {"content cut short",
         "\x05"
         "ab",
         std::nullopt, 3},
        {"prefix cut short", "\x81", std::nullopt, 1},
        {"nothing at all", "", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        test::MemorySource source(c.bytes);
        PrefixReader reader(source, kSkelReadLimit);
        // readSkelString advances the offset over every byte it consumed, even when it returns
        // nothing: "content cut short" ends at 3, having taken the prefix and both content bytes.
        std::size_t offset = 0;
        EXPECT_EQ(readSkelString(reader, offset), c.content) << c.name;
        EXPECT_EQ(offset, c.offset) << c.name;
    }
}

} // namespace
} // namespace hbk
