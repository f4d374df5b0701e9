/*
 * Holds the table of commands with their options and usage text, and runCli() dispatches the
 * process arguments through it. arguments[1] picks the command. A word command such as --version
 * runs with nothing parsed. Any other command has the rest of the line parsed against its own
 * option table, runs help when help was asked for, and otherwise runs only with enough positional
 * arguments. Every other case prints the usage and returns 2.
 */
#include "cli/Commands.h"

#include "CommandHandlers.h"
#include "cli/Usage.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace hbk {

namespace {

// The choices --format accepts for detect, probe and detect-runtime. inspect-data takes the wider
// list below.
constexpr std::string_view kFormats[] = {"text", "json"};
constexpr OptionSpec kFormat{"--format", "text|json", "the reports as text (the default) or JSON",
                             kFormats};
constexpr OptionSpec kReportOptions[] = {kFormat};
constexpr std::string_view kDataFormats[] = {"text", "json", "github", "junit", "gitlab"};
// --runtime has no choices, so the parser takes any value, and --quiet has no value text, so it is
// a flag.
constexpr OptionSpec kInspectDataOptions[] = {
    {"--runtime", "X.Y|auto",
     "the Spine runtime the project ships (auto: as detect-runtime finds it): only data of its "
     "major.minor is supported"},
    {"--format", "text|json|github|junit|gitlab",
     "text (the default), JSON, or CI reports (inspect-data only)", kDataFormats},
    {"--quiet", "", "leaves out the detected reports of text and JSON; the summary counts them"},
};

// "-h" and "--help" both run help. Word entries have no options, since their remaining words are
// never parsed.
constexpr Command kCommands[] = {
    {"detect", Command::Kind::Command, "", "",
     "lists the Spine executables installed in the places below", kReportOptions, 0, runDetect},
    {"probe", Command::Kind::Command, "<Spine.app|executable> [timeout-ms]", "",
     "runs Spine with --version under the time limit and reports what it printed", kReportOptions,
     1, runProbe},
    {"inspect-data", Command::Kind::Command, "<path>...", "<skeleton.json|skeleton.skel>",
     "reports which Spine version wrote each file, or each .json, .skel or .skel.bytes file "
     "below a folder",
     kInspectDataOptions, 1, runInspectData},
    {"detect-runtime", Command::Kind::Command, "<path>...", "",
     "reports where the project at each path declares the Spine runtime it ships, and the one "
     "they agree on",
     kReportOptions, 1, runDetectRuntime},
    {"--version", Command::Kind::Word, "", "", "the tool's version", {}, 0, runVersion},
    {"--help", Command::Kind::Word, "", "", "this help", {}, 0, runHelp},
    {"-h", Command::Kind::Word, "", "", "this help", {}, 0, runHelp},
};

// Exact, case-sensitive: no prefix, abbreviation or other letter case.
bool named(const Command& command, const NativeArgument& word) {
    // The ASCII name is turned into the platform's native string type so that it compares directly
    // with the argument.
    return word == std::filesystem::path(command.name).native();
}

} // namespace

std::span<const Command> commands() {
    return kCommands;
}

int runCli(const std::vector<NativeArgument>& arguments) {
    // With only the program name there is no command, and the usage is printed.
    if (arguments.size() >= 2) {
        const auto* command =
            std::find_if(std::begin(kCommands), std::end(kCommands),
                         [&](const Command& c) { return named(c, arguments[1]); });
        // Words after a word command are ignored: "--version extra" still prints the version.
        if (command != std::end(kCommands) && command->kind == Command::Kind::Word) {
            return command->run(CommandLine{});
        }
        if (command != std::end(kCommands)) {
            const std::span<const NativeArgument> words(arguments.begin() + 2, arguments.end());
            const std::optional<CommandLine> line = parseCommandLine(words, command->options);
            // Help is checked before the positional count, so "probe --help" works without an
            // executable.
            if (line && line->help) {
                return runHelp(*line);
            }
            // Too few positional arguments falls through to the usage. For "probe" alone, 0 is
            // below 1.
            if (line && line->arguments.size() >= command->requiredArguments) {
                return command->run(*line);
            }
        }
    }
    printUsage();
    // The same exit code covers an unknown command, a bad option and missing arguments.
    return 2;
}

} // namespace hbk
