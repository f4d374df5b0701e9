#include "cli/Commands.h"

#include "CommandHandlers.h"
#include "cli/Usage.h"

#include <algorithm>
#include <iterator>

namespace hbk {

namespace {

constexpr Command kCommands[] = {
    {"detect", "", 0, true, runDetect},
    {"probe", "<Spine.app|executable> [timeout-ms]", 1, true, runProbe},
    {"inspect-data", "<skeleton.json|skeleton.skel>", 1, true, runInspectData},
    {"--version", "", 0, false, runVersion},
    {"--help", "", 0, false, runHelp},
    {"-h", "", 0, false, runHelp},
};

// Exact, case-sensitive: no prefix, abbreviation or other letter case.
bool named(const Command& command, const NativeArgument& word) {
    return word == std::filesystem::path(command.name).native();
}

} // namespace

std::span<const Command> commands() {
    return kCommands;
}

int runCli(const std::vector<NativeArgument>& arguments) {
    if (arguments.size() >= 2) {
        const auto* command =
            std::find_if(std::begin(kCommands), std::end(kCommands),
                         [&](const Command& c) { return named(c, arguments[1]); });
        const std::span<const NativeArgument> rest(arguments.begin() + 2, arguments.end());
        if (command != std::end(kCommands) && rest.size() >= command->requiredArguments) {
            return command->run(rest);
        }
    }
    printUsage();
    return 2;
}

} // namespace hbk
