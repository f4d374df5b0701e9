#pragma once

#include "cli/CommandLine.h"

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace hbk {

// One word the tool takes first, and what it does. The table of them is the
// one place that says which commands exist: dispatch, the usage text and
// the help are all made from it.
struct Command {
    enum class Kind {
        // Listed in the usage text; its words are sorted out by its options.
        Command,
        // A word beside the commands (--version, --help): the words after
        // it are ignored.
        Word,
    };

    std::string_view name;
    Kind kind;
    // The arguments, for the help and, unless `usage` says otherwise, the
    // usage text; empty for none.
    std::string_view arguments;
    // What the usage text shows in their place, where scripts may hold a
    // form older than the arguments the command takes; empty for the same.
    std::string_view usage;
    // What the command does, for the help.
    std::string_view summary;
    std::span<const OptionSpec> options;
    // Fewer arguments are a usage error.
    std::size_t requiredArguments;
    // Gets the sorted-out words and returns the exit code.
    int (*run)(const CommandLine& line);
};

std::span<const Command> commands();

// Dispatches one command line (the program name first) and returns the exit
// code: 0 for the positive outcome, 1 for a negative one, 2 for a usage
// error. Exceptions (a path that cannot be printed, exhausted memory) are
// left to the caller.
int runCli(const std::vector<NativeArgument>& arguments);

} // namespace hbk
