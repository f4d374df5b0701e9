#include "data/PrefixReader.h"

#include "testsupport/MemorySource.h"

#include <gtest/gtest.h>

#include <string>

namespace hbk {
namespace {

std::string digits(std::size_t size) {
    std::string text;
    while (text.size() < size) {
        text += static_cast<char>('0' + text.size() % 10);
    }
    return text;
}

TEST(PrefixReaderTest, ReadsAheadInOnePieceAndKeepsWhatItRead) {
    test::MemorySource source(digits(10000));
    PrefixReader reader(source, 1 << 20);
    EXPECT_EQ(reader.first(1), "0");
    EXPECT_EQ(source.delivered(), 4096u); // one read for a typical file
    EXPECT_EQ(reader.first(12), "012345678901");
    EXPECT_EQ(source.delivered(), 4096u); // the first bytes again, from what was kept
    EXPECT_EQ(reader.first(5000).size(), 5000u);
    EXPECT_EQ(source.delivered(), 8192u); // twice what was kept
}

TEST(PrefixReaderTest, WaitsOnlyForWhatIsNeeded) {
    // A pipe hands out what it has: reading stops once there is enough,
    // not when the piece asked for is full.
    test::MemorySource source(digits(100), 7);
    PrefixReader reader(source, 1 << 20);
    EXPECT_EQ(reader.first(10), "0123456789");
    EXPECT_EQ(source.delivered(), 14u);
    EXPECT_EQ(reader.first(100), digits(100));
}

TEST(PrefixReaderTest, EndsWithTheSource) {
    test::MemorySource source("abc");
    PrefixReader reader(source, 1 << 20);
    EXPECT_EQ(reader.first(10), "abc");
    EXPECT_EQ(reader.first(2), "ab");
    EXPECT_EQ(reader.first(10), "abc");
    EXPECT_EQ(source.delivered(), 3u);
}

TEST(PrefixReaderTest, NeverReadsBeyondItsLimit) {
    test::MemorySource source(digits(100000));
    PrefixReader reader(source, 6000);
    EXPECT_EQ(reader.first(10000).size(), 6000u);
    EXPECT_EQ(source.delivered(), 6000u);

    test::MemorySource narrowed(digits(100000));
    PrefixReader limited(narrowed, 1 << 20);
    limited.first(1);
    limited.limitTo(5000);
    EXPECT_EQ(limited.first(10000).size(), 5000u);
    EXPECT_EQ(narrowed.delivered(), 5000u);
}

} // namespace
} // namespace hbk
