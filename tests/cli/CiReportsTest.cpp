/*
 * Checks the small text helpers behind CI output, each through one free function given fixed
 * inputs and compared against exact strings. A data report becomes a problem line, and text is
 * escaped for GitHub workflow commands. Text is made fit for XML, with anything XML cannot hold
 * replaced by U+FFFD. A path and status are hashed into a stable fingerprint, and a file's folder
 * becomes a JUnit class name.
 */
#include "cli/CiReports.h"

#include <gtest/gtest.h>

#include <string>

namespace hbk {
namespace {

// Format and version are added in parentheses only when known: an Unknown format with no version
// leaves the bare message, and a version without a patch prints with two parts, as 3.8.
TEST(CiReportsTest, ProblemTextIsTheMessageAndWhatWasFound) {
    const struct {
        DataReport report;
        std::string text;
    } cases[] = {
        {{DataFormat::Json, DataStatus::UnsupportedVersion, Version{4, 1, 20}, "Not this one."},
         "Not this one. (json, version 4.1.20)"},
        {{DataFormat::Skel, DataStatus::UnsupportedVersion, Version{3, 8, {}}, "Old."},
         "Old. (skel, version 3.8)"},
        {{DataFormat::Skel, DataStatus::InvalidData, std::nullopt, "No version."},
         "No version. (skel)"},
        {{DataFormat::Unknown, DataStatus::FileMissing, std::nullopt, "Could not be opened."},
         "Could not be opened."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(problemText(c.report), c.text);
    }
}

TEST(CiReportsTest, GitHubEscapesAsItsToolkitDoes) {
    // "%" first, so that an escape is never escaped again.
    EXPECT_EQ(gitHubMessage("100%0A, a:b\r\nc"), "100%250A, a:b%0D%0Ac");
    // A property also escapes "," as %2C and ":" as %3A, which a message keeps as they are.
    EXPECT_EQ(gitHubProperty("100%0A, a:b\r\nc"), "100%250A%2C a%3Ab%0D%0Ac");
    // Nothing else is touched: a tab, other controls, quotes, UTF-8.
    EXPECT_EQ(gitHubProperty("t\tx\x1b\"&<caf\xc3\xa9"), "t\tx\x1b\"&<caf\xc3\xa9");
}

// Each byte or code point XML cannot hold becomes one U+FFFD. A stray Latin-1 byte gives one, each
// of the noncharacters U+FFFE and U+FFFF gives one, and the three bytes of an encoded surrogate
// give three.
TEST(CiReportsTest, XmlTextHoldsOnlyWhatXmlAllows) {
    // U+FFFD, the replacement character, as its three UTF-8 bytes.
    const std::string fffd = "\xef\xbf\xbd";
    const struct {
        std::string text;
        std::string xml;
    } cases[] = {
        {"a/b.json", "a/b.json"},
        {"<&>\"'", "&lt;&amp;&gt;&quot;&apos;"},
        // Kept through attribute normalisation and line-end handling.
        {"t\tl\nc\r.", "t&#9;l&#10;c&#13;."},
        {std::string("nul\0bell\x07"
                     "esc\x1b",
                     13),
         "nul" + fffd + "bell" + fffd + "esc" + fffd},
        {"\xef\xbf\xbe\xef\xbf\xbf\xef\xbf\xbd", fffd + fffd + fffd},
        {"caf\xe9", "caf" + fffd},
        {"\xed\xa0\x80", fffd + fffd + fffd},
        // Allowed, if discouraged: DEL and the C1 controls; and astral letters.
        {"\x7f\xc2\x85\xf0\x9f\x98\x80", "\x7f\xc2\x85\xf0\x9f\x98\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(xmlText(c.text), c.xml) << c.text;
    }
}

TEST(CiReportsTest, FingerprintIsTheSha1OfPathNulStatus) {
    // printf 'assets/a.json\0invalid-data' | sha1sum
    EXPECT_EQ(codeQualityFingerprint("assets/a.json", "invalid-data"),
              "68c1d0b1653834c47a5bf4dc0854afd325355d96");
    // The NUL between the parts keeps different splits of the same bytes apart; without it
    // "a"+"bc" and "ab"+"c" would hash the same text.
    EXPECT_NE(codeQualityFingerprint("a", "bc"), codeQualityFingerprint("ab", "c"));
    // Even empty inputs give a full SHA-1 digest written as 40 hex characters.
    EXPECT_EQ(codeQualityFingerprint("", "").size(), 40U);
}

TEST(CiReportsTest, JunitClassIsTheFolderWithDots) {
    EXPECT_EQ(junitClassName("assets/characters/hero.json"), "assets.characters");
    // A file at the top level has no folder, so it gets the fixed name inspect-data.
    EXPECT_EQ(junitClassName("hero.json"), "inspect-data");
    // A leading slash turns into a leading dot, and the root folder alone is just ".".
    EXPECT_EQ(junitClassName("/abs/x.json"), ".abs");
    EXPECT_EQ(junitClassName("/x.json"), ".");
    // Only slashes become dots, so a drive letter keeps its colon.
    EXPECT_EQ(junitClassName("C:/x/y.json"), "C:.x");
}

} // namespace
} // namespace hbk
