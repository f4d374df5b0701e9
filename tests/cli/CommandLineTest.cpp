/*
 * Checks parseCommandLine against a table of argument lists: which words are options, which are
 * plain arguments, what value an option keeps, when help is asked for and when the line is a usage
 * error. Words are built as native path strings, so the same cases run whatever the platform's
 * native argument type is. The option table gives --runtime a free value, --format a value from a
 * fixed list, and --all none. A last test checks jsonRequested on parsed lines.
 */
#include "cli/CommandLine.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace hbk {
namespace {

constexpr std::string_view kFormats[] = {"text", "json"};
// --format accepts only the words in kFormats, and --all, with an empty value placeholder, takes
// no value, as the "--all=yes" case shows.
constexpr OptionSpec kOptions[] = {
    {"--runtime", "X.Y", "a runtime"},
    {"--format", "text|json", "a format", kFormats},
    {"--all", "", "no value"},
};

// Goes through std::filesystem::path so that each word has the platform's native string type.
std::vector<NativeArgument> words(std::initializer_list<const char*> list) {
    std::vector<NativeArgument> out;
    for (const char* word : list) {
        out.push_back(std::filesystem::path(word).native());
    }
    return out;
}

struct LineCase {
    const char* name;
    std::vector<NativeArgument> words;
    // Nothing: a usage error.
    std::optional<std::vector<NativeArgument>> arguments;
    // The --runtime value expected, left empty both when the option is absent and when it is given
    // empty.
    std::string runtime = "";
    bool help = false;
};

// Lets gtest name a failing case by its name instead of dumping its bytes.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class ParseCommandLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(ParseCommandLineTest, SortsOutOptionsAndArguments) {
    const LineCase& c = GetParam();
    const std::optional<CommandLine> line = parseCommandLine(c.words, kOptions);
    // A line either fails as a whole or parses; after a failure there is nothing more to compare.
    ASSERT_EQ(line.has_value(), c.arguments.has_value());
    if (!line) {
        return;
    }
    EXPECT_EQ(line->arguments, *c.arguments);
    const std::optional<NativeArgument> runtime = line->value("--runtime");
    // An absent --runtime and an empty one both compare as "", so the "--runtime=" case checks
    // only that the line is accepted and the word removed.
    EXPECT_EQ(runtime ? asciiText(*runtime) : "", c.runtime);
    EXPECT_EQ(line->help, c.help);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseCommandLineTest,
    testing::Values(
        LineCase{"arguments only", words({"a", "b"}), words({"a", "b"})},
        LineCase{"option before", words({"--runtime", "4.2", "a"}), words({"a"}), "4.2"},
        LineCase{"option after", words({"a", "--runtime", "4.2"}), words({"a"}), "4.2"},
        LineCase{"value after =", words({"--runtime=4.2.1", "a"}), words({"a"}), "4.2.1"},
        LineCase{"empty value after =", words({"--runtime=", "a"}), words({"a"}), ""},
        LineCase{"the last one given counts", words({"--runtime", "4.1", "--runtime=4.2"}),
                 words({}), "4.2"},
        LineCase{"a value may look like an option", words({"--runtime", "--all"}), words({}),
                 "--all"},
        LineCase{"one dash and a digit is an argument", words({"a", "-5"}), words({"a", "-5"})},
        LineCase{"a lone dash is an argument", words({"-"}), words({"-"})},
        LineCase{"-x is an argument", words({"-x"}), words({"-x"})},
        LineCase{"after -- every word is an argument", words({"a", "--", "--runtime", "-h"}),
                 words({"a", "--runtime", "-h"})},
        LineCase{"only the first -- ends the options", words({"--", "--"}), words({"--"})},
        LineCase{"help anywhere", words({"a", "-h"}), words({"a"}), "", true},
        LineCase{"long help", words({"--help", "a"}), words({"a"}), "", true},
        LineCase{"an option without a value", words({"--all", "a"}), words({"a"})},
        LineCase{"a format it takes", words({"--format", "json"}), words({})},
        LineCase{"unknown option", words({"a", "--verbose"}), std::nullopt},
        LineCase{"a prefix is no option", words({"--run", "4.2"}), std::nullopt},
        LineCase{"letter case counts", words({"--Runtime", "4.2"}), std::nullopt},
        LineCase{"missing value", words({"a", "--runtime"}), std::nullopt},
        LineCase{"a value for an option without one", words({"--all=yes"}), std::nullopt},
        LineCase{"a format it does not take", words({"--format", "yaml"}), std::nullopt},
        LineCase{"formats are exact", words({"--format=JSON"}), std::nullopt},
        // Help wins over every mistake before "--", also in a value's place.
        LineCase{"help with an unknown option", words({"--verbose", "-h"}), words({}), "", true},
        LineCase{"help with a bad format", words({"--format", "yaml", "--help"}), words({}), "",
                 true},
        LineCase{"help as a value", words({"a", "--runtime", "--help"}), words({"a"}), "--help",
                 true},
        LineCase{"help after -- is a file", words({"--verbose", "--", "-h"}), std::nullopt}),
    [](const testing::TestParamInfo<LineCase>& param) {
        // Test names may hold only letters, digits and underscores, so every other character
        // becomes '_': "-x is an argument" gives "_x_is_an_argument".
        std::string name = param.param.name;
        for (char& c : name) {
            // The cast keeps std::isalnum defined for bytes above 127, which a plain char may hold
            // as negative.
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

TEST(JsonRequestedTest, OnlyForJson) {
    // Each of these lines parses, so the optional is dereferenced directly; only an explicit
    // "--format json" asks for JSON, not "text" and not a missing --format.
    EXPECT_TRUE(jsonRequested(*parseCommandLine(words({"--format", "json"}), kOptions)));
    EXPECT_FALSE(jsonRequested(*parseCommandLine(words({"--format", "text"}), kOptions)));
    EXPECT_FALSE(jsonRequested(*parseCommandLine(words({"a"}), kOptions)));
}

} // namespace
} // namespace hbk
