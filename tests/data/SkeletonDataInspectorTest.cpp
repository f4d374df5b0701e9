/*
 * Checks how SkeletonDataInspector chooses between JSON and binary skeleton data by content,
 * whatever the file is named, and what report each choice ends in. Leading blanks and one
 * byte-order mark are passed over before the first byte decides. A "{" goes to the JSON check over
 * the first kJsonWindow bytes; anything else goes to the binary header and its scan. Files reach
 * the inspector through inspect on a TempDir, and raw bytes through inspectSource, inspectFound or
 * startsLikeJson on a MemorySource. A SupportedVersions passed to the constructor changes which
 * versions pass.
 */
#include "data/SkeletonDataInspector.h"

#include "data/JsonSkeleton.h"
#include "data/SupportedVersions.h"
#include "testsupport/MemorySource.h"
#include "testsupport/Reports.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace hbk {
namespace {

using test::TempDir;

const DataReport kJsonDetected = test::detected(DataFormat::Json, test::version(4, 2, 11));
const DataReport kSkelDetected = test::detected(DataFormat::Skel, test::version(3, 8, 99));
// JSON read as binary: the scan of its first 256 bytes finds the version text.
const DataReport kSkelFromJsonText = test::detected(DataFormat::Skel, test::version(4, 2, 11));
// The report for text read as JSON that lacks what a skeleton needs: a "bones" key, as in "json
// without bones", or version text, as in "byte-order mark, no version text".
const DataReport kJsonSchema = test::invalid(DataFormat::Json, test::kSchemaMessage);
const DataReport kSkelFailure = test::invalid(DataFormat::Skel, test::kSkelMessage);
const DataReport kNotOpened = test::notOpened();

const std::string kJson = R"({"skeleton":{"spine":"4.2.11"},"bones":[]})";
// The usual 3.x header: 0x1c prefixes the 27 hash bytes, 0x07 prefixes the six bytes of "3.8.99",
// and the final 0x01 is an empty string.
const std::string kSkel = std::string("\x1c") + std::string(27, 'h') + "\x07" + "3.8.99" + "\x01";
// The binary form since 4.0: an 8-byte hash, then the version string and
// the skeleton's floats. One hash in 256 begins with "{".
std::string hashedSkel(const std::string& hash, const std::string& version) {
    // The length byte is the version's size plus one, the same prefix rule as the 3.x strings, so
    // "4.2.11" gets 7.
    return hash + static_cast<char>(version.size() + 1) + version + std::string("\xc2\xf1\0\0", 4);
}
// Eight hash bytes, the first of them "{", so the file starts the way JSON does although it is
// binary.
const std::string kBraceHash("{\x29\x91\x55\x92\x9f\x8b\xf5", 8);

struct FileCase {
    const char* name;
    const char* fileName;
    std::string bytes;
    DataReport report;
};

void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.name;
}

class InspectFileTest : public testing::TestWithParam<FileCase> {};

// Each case writes its bytes under its own file name in a fresh folder. Cases such as "binary
// named .json" and "json named .skel" show that the name has no say in the format.
TEST_P(InspectFileTest, ChoosesTheFormatByContent) {
    const TempDir dir;
    const FileCase& c = GetParam();
    const std::filesystem::path file = dir.write(c.fileName, c.bytes);
    EXPECT_EQ(SkeletonDataInspector().inspect(file), c.report);
}

// Blanks here are only space, tab, CR and LF: a leading form feed or vertical tab makes the text
// binary, and the scan then finds "4.2.11" inside it. Only one byte-order mark is skipped, and
// only when no blank comes before it. When blanks fill the whole sniff window, the JSON check
// still runs but sees no skeleton, so the schema report follows. kJsonWindow - 1 newlines followed
// by end of file fall to the binary failure instead.
INSTANTIATE_TEST_SUITE_P(
    Table, InspectFileTest,
    testing::Values(
        FileCase{"json", "a.json", kJson, kJsonDetected},
        FileCase{"binary", "a.skel", kSkel, kSkelDetected},
        FileCase{"empty file", "a.json", "", kSkelFailure},
        FileCase{"blanks only", "a.json", " \t\r\n\r\n   ", kSkelFailure},
        FileCase{"json after blank lines, tabs and CR LF", "a.json", "\r\n\r\n\t\t  \n" + kJson,
                 kJsonDetected},
        FileCase{"json after a long run of blanks", "a.json", std::string(100000, ' ') + kJson,
                 kJsonDetected},
        FileCase{"byte-order mark", "a.json", "\xef\xbb\xbf" + kJson, kJsonDetected},
        FileCase{"byte-order mark, then blanks", "a.json", "\xef\xbb\xbf\r\n  " + kJson,
                 kJsonDetected},
        FileCase{"byte-order mark, version beyond the binary window", "a.json",
                 "\xef\xbb\xbf{\"bones\":[],\"pad\":\"" + std::string(300, 'p') +
                     "\",\"spine\":\"4.2.11\"}",
                 kJsonDetected},
        FileCase{"byte-order mark, no version text", "a.json", "\xef\xbb\xbf{\"bones\":[]}",
                 kJsonSchema},
        FileCase{"only one byte-order mark is skipped", "a.json",
                 "\xef\xbb\xbf\xef\xbb\xbf" + kJson, kSkelFromJsonText},
        FileCase{"byte-order mark after blanks", "a.json", " \xef\xbb\xbf" + kJson,
                 kSkelFromJsonText},
        FileCase{"0xEF that begins no mark", "a.json", "\xef{" + kJson, kSkelFromJsonText},
        FileCase{"byte-order mark alone", "a.json", "\xef\xbb\xbf", kSkelFailure},
        FileCase{"form feed", "a.json", "\f" + kJson, kSkelFromJsonText},
        FileCase{"vertical tab", "a.json", "\v" + kJson, kSkelFromJsonText},
        FileCase{"blanks that end within the sniff window", "a.json",
                 std::string(kJsonWindow - 1, '\n'), kSkelFailure},
        FileCase{"a sniff window of blanks goes to the JSON check", "a.json",
                 std::string(kJsonWindow, ' ') + kJson, kJsonSchema},
        FileCase{"binary named .json", "skeleton.json", kSkel, kSkelDetected},
        FileCase{"4.x binary", "a.skel", hashedSkel("\x9c\x4f\x12\xe3\x88\x01\x7a\x3b", "4.1.24"),
                 test::detected(DataFormat::Skel, test::version(4, 1, 24))},
        FileCase{"4.x binary whose hash begins with {", "a.skel", hashedSkel(kBraceHash, "4.2.11"),
                 test::detected(DataFormat::Skel, test::version(4, 2, 11))},
        FileCase{"4.x binary whose hash begins with a blank and {", "a.skel",
                 hashedSkel(std::string(" {\x01\x02\x03\x04\x05\x06", 8), "4.4.1"),
                 test::unsupported(DataFormat::Skel, test::version(4, 4, 1))},
        FileCase{"hash that begins with {, no version after it", "a.skel",
                 hashedSkel(kBraceHash, "4.x"), kJsonSchema},
        FileCase{"json without bones is not read as binary", "a.json",
                 R"({"skeleton":{"spine":"4.2.11"}})", kJsonSchema},
        FileCase{"json named .skel", "skeleton.skel", kJson, kJsonDetected},
        FileCase{"no extension", "skeleton", kJson, kJsonDetected}));

// 1536 headers in all, 256 first bytes times six second bytes, each sent straight through
// inspectSource with no file.
TEST(InspectSourceTest, Reads4xHeadersWhateverTheirHashBeginsWith) {
    // The hash is random: each first byte, after each kind of second byte
    // (one that ends a length prefix, one that goes on, a "{" and a blank).
    const std::string version = "4.2.11";
    const DataReport expected = test::detected(DataFormat::Skel, test::version(4, 2, 11));
    for (int first = 0; first < 256; ++first) {
        for (const char second : {'\x00', '\x05', '\x80', '\xff', '{', ' '}) {
            const std::string hash =
                std::string{static_cast<char>(first), second} + "\x9c\x4f\x12\xe3\x88\x01";
            test::MemorySource source(hashedSkel(hash, version));
            EXPECT_EQ(inspectSource(source), expected) << first << ", " << int{second};
        }
    }
}

TEST(InspectFileTest, JsonCheckReadsFromTheFirstByteBlanksIncluded) {
    // Ten leading blanks put the colon of the bones key on the first byte
    // past the 1 MiB window; a check that started at the "{" would see it.
    const std::string key = R"("bones":)";
    std::string text = std::string(10, ' ') + R"({"spine":"4.2.11","pad":")";
    // Worked numbers: key is 8 bytes. After this append, text is kJsonWindow - 9 bytes long, and
    // the two bytes "\"," bring it to kJsonWindow - 7. The colon is the key's eighth byte, so it
    // lands at index kJsonWindow exactly.
    text.append(kJsonWindow - key.size() + 1 - 2 - text.size(), 'p');
    text += "\"," + key + "[]}";
    // Guards the arithmetic above; if the colon moved, the test would say nothing about the
    // window's edge.
    ASSERT_EQ(text.find(':', kJsonWindow - 2), kJsonWindow);
    const TempDir dir;
    const std::filesystem::path file = dir.write("edge.json", text);
    // The result is kJsonSchema, not kJsonDetected, because the window counted from byte zero ends
    // one byte before the colon.
    EXPECT_EQ(SkeletonDataInspector().inspect(file), kJsonSchema);
}

// A missing file, a folder and an empty path all give the same not-opened report rather than a
// format failure.
TEST(InspectFileTest, MissingFileOrFolderCannotBeOpened) {
    const TempDir dir;
    const SkeletonDataInspector inspector;
    EXPECT_EQ(inspector.inspect(dir.path() / "missing.json"), kNotOpened);
    EXPECT_EQ(inspector.inspect(dir.path()), kNotOpened);
    EXPECT_EQ(inspector.inspect(""), kNotOpened);
}

// Each input is twenty thousand bytes, yet only 4096 are delivered, so the sniff stops after the
// reader's first piece once a non-blank first byte has decided.
TEST(SniffTest, ReadsOnePieceWhenTheFirstByteDecides) {
    for (const std::string& bytes :
         {"{" + std::string(20000, 'x'), "\x1c" + std::string(20000, 'x')}) {
        test::MemorySource source(bytes);
        PrefixReader reader(source, kJsonWindow);
        EXPECT_EQ(startsLikeJson(reader), bytes[0] == '{');
        EXPECT_EQ(source.delivered(), 4096u);
    }
}

// Only the final ending counts, matched in any case: .json, .skel or .skel.bytes. A bare ".json"
// counts; "json" without its dot does not.
TEST(SkeletonNameTest, ByTheEndOfTheNameInAnyCase) {
    struct Case {
        const char* name;
        SkeletonName expected;
    };
    const Case cases[] = {
        {"hero.json", SkeletonName::Json},
        {"HERO.JSON", SkeletonName::Json},
        {"a/b.Json", SkeletonName::Json},
        {"hero.skel", SkeletonName::Binary},
        {"hero.SKEL", SkeletonName::Binary},
        {"hero.skel.bytes", SkeletonName::Binary},
        {"hero.Skel.Bytes", SkeletonName::Binary},
        {"hero.bytes", SkeletonName::None},
        {"hero.atlas", SkeletonName::None},
        {"hero.json.txt", SkeletonName::None},
        {"json", SkeletonName::None},
        {".json", SkeletonName::Json},
        {"hero.jsonx", SkeletonName::None},
        {"hero.skel.bytes.bak", SkeletonName::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(skeletonNameOf(c.name), c.expected) << c.name;
    }
}

// inspectFound gives no report for a JSON-named file that is not skeleton JSON, while a binary
// name is reported whatever its content.
TEST(InspectFoundTest, JsonThatIsNoSkeletonIsNotReported) {
    const SkeletonDataInspector inspector;
    const auto found = [&](const char* name, const std::string& bytes) {
        test::MemorySource source(bytes);
        return inspector.inspectFound(source, skeletonNameOf(name));
    };
    // Not JSON at all, or JSON without a "bones" key: no report.
    EXPECT_EQ(found("atlas.json", "hero.png\nsize: 64,64\n"), std::nullopt);
    EXPECT_EQ(found("settings.json", R"({"version":"4.2.1","spine":"4.2.1"})"), std::nullopt);
    EXPECT_EQ(found("blank.json", "  \r\n"), std::nullopt);
    EXPECT_EQ(found("binary.json", kSkel), std::nullopt);
    // A "bones" key makes it a skeleton, reported whatever else it lacks.
    EXPECT_EQ(found("hero.json", kJson), kJsonDetected);
    EXPECT_EQ(found("broken.json", R"({"bones":[]})"), kJsonSchema);
    // A binary name is always reported, in the format its content has.
    EXPECT_EQ(found("hero.skel", kSkel), kSkelDetected);
    EXPECT_EQ(found("json.skel.bytes", kJson), kJsonDetected);
    EXPECT_EQ(found("empty.skel", ""), kSkelFailure);
}

// A 4.1.3 runtime narrows support to the 4.1 line, so 4.2.11 data is unsupported, and the message
// names the runtime by major and minor only.
TEST(InspectFileTest, RuntimeJudgesTheVersion) {
    const TempDir dir;
    const SkeletonDataInspector inspector(SupportedVersions(*parseRuntimeVersion("4.1.3")));
    EXPECT_EQ(inspector.inspect(dir.write("a.json", kJson)),
              (DataReport{DataFormat::Json, DataStatus::UnsupportedVersion, test::version(4, 2, 11),
                          "Spine data version does not match the runtime version 4.1."}));
}

TEST(InspectFileTest, DevicesAreNotRead) {
    // The test needs the POSIX device files and is skipped where /dev/zero does not exist.
    if (!std::filesystem::exists("/dev/zero")) {
        GTEST_SKIP() << "no POSIX devices";
    }
    // /dev/zero never ends and /dev/null is no skeleton: neither is opened.
    const SkeletonDataInspector inspector;
    EXPECT_EQ(inspector.inspect("/dev/zero"), kNotOpened);
    EXPECT_EQ(inspector.inspect("/dev/null"), kNotOpened);
}

} // namespace
} // namespace hbk
