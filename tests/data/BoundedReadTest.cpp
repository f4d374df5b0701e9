// However large a file is, inspection asks its source for no more than the
// checks need and never beyond their limits: 1 MiB for JSON and for the
// sniff of leading blanks; two length-prefixed strings of up to 4096 bytes
// (8,202 bytes with their prefixes) for the binary form. Reading starts with
// one piece of 4 KiB and grows; the checks share what was read, so each
// byte is asked for once.
#include "data/JsonSkeleton.h"
#include "data/SkelHeader.h"
#include "data/SkeletonDataInspector.h"
#include "testsupport/Reports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace hbk {
namespace {

constexpr std::uint64_t kTwoGiB = std::uint64_t{2} << 30;

// `size` bytes: `head`, then `fill` bytes, as a sparse file reads (or a file
// of blanks); counts every byte it hands out.
class SparseSource final : public ByteSource {
public:
    SparseSource(std::string head, std::uint64_t size, char fill)
        : head_(std::move(head))
        , size_(size)
        , fill_(fill) {}

    std::size_t read(char* buffer, std::size_t size) override {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(size, size_ - position_));
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint64_t at = position_ + i;
            buffer[i] = at < head_.size() ? head_[static_cast<std::size_t>(at)] : fill_;
        }
        position_ += n;
        return n;
    }
    std::uint64_t delivered() const { return position_; }

private:
    std::string head_;
    std::uint64_t size_;
    char fill_;
    std::uint64_t position_ = 0;
};

struct Read {
    DataReport report;
    std::uint64_t bytes;
};

Read inspectSparse(const std::string& head, char fill = '\0') {
    SparseSource source(head, kTwoGiB, fill);
    const DataReport report = inspectSource(source);
    return {report, source.delivered()};
}

// A varint prefix of five bytes whose value is 4097: a 4096-byte string.
std::string longestString(char fill) {
    return std::string("\x81\xa0\x80\x80\x00", 5) + std::string(kSkelStringLimit, fill);
}

TEST(BoundedReadTest, JsonFoundEarlyReadsOnePiece) {
    const Read read = inspectSparse(R"({"bones":[],"spine":"4.2.11")");
    EXPECT_EQ(read.report, test::detected(DataFormat::Json, test::version(4, 2, 11)));
    EXPECT_EQ(read.bytes, 4096u);
}

TEST(BoundedReadTest, JsonNeverReadsBeyondItsWindow) {
    // The version never closes: only the whole window decides.
    const Read read = inspectSparse(R"({"bones":[],"spine":"4.2.11-)", 'x');
    EXPECT_EQ(read.report, test::invalid(DataFormat::Json, test::kSchemaMessage));
    EXPECT_EQ(read.bytes, kJsonWindow);
}

TEST(BoundedReadTest, ZerosReadOnePiece) {
    // The sniff's piece holds the two null strings and the scan window.
    const Read read = inspectSparse("");
    EXPECT_EQ(read.report, test::invalid(DataFormat::Skel, test::kSkelMessage));
    EXPECT_EQ(read.bytes, 4096u);
}

TEST(BoundedReadTest, LongestHeaderStringsStayWithinTheLimit) {
    const Read read = inspectSparse(longestString('h') + longestString('v'));
    EXPECT_EQ(read.bytes, kSkelReadLimit);
    EXPECT_EQ(read.bytes, 8202u);
}

TEST(BoundedReadTest, OversizedPrefixReadsNoContent) {
    // 0x82 0x20 announces 4097 content bytes, one more than allowed, twice.
    const Read read = inspectSparse(std::string("\x82\x20\x82\x20", 4));
    EXPECT_EQ(read.bytes, 4096u);
}

TEST(BoundedReadTest, LeadingBlanksAreReadOnce) {
    const std::string blanks(5000, ' ');
    const Read read = inspectSparse(blanks + R"({"bones":[],"spine":"4.0.1"})");
    EXPECT_EQ(read.report, test::detected(DataFormat::Json, test::version(4, 0, 1)));
    EXPECT_EQ(read.bytes, 8192u);
}

TEST(BoundedReadTest, EndlessBlanksStopAtTheJsonWindow) {
    const Read read = inspectSparse("", ' ');
    EXPECT_EQ(read.report, test::invalid(DataFormat::Json, test::kSchemaMessage));
    EXPECT_EQ(read.bytes, kJsonWindow);
}

} // namespace
} // namespace hbk
