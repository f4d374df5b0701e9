#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace hbk {

// One command-line argument as the platform hands it over: UTF-16 on
// Windows (so that a path outside the ANSI code page arrives whole), bytes
// elsewhere.
using NativeArgument = std::filesystem::path::string_type;

// One word the tool takes first, and what it does. The table of them is the
// one place that says which commands exist: dispatch, the usage text and
// the help are all made from it.
struct Command {
    std::string_view name;
    // What follows the name in the usage text; empty for none.
    std::string_view arguments;
    // Fewer arguments after the name are a usage error.
    std::size_t requiredArguments;
    // Whether the usage text names it; the words beside the commands
    // (--version, --help) it does not.
    bool listed;
    // Gets the arguments after the name and returns the exit code.
    int (*run)(std::span<const NativeArgument> arguments);
};

std::span<const Command> commands();

// Dispatches one command line (the program name first) and returns the exit
// code: 0 for the positive outcome, 1 for a negative one, 2 for a usage
// error. Exceptions (a path that cannot be printed, exhausted memory) are
// left to the caller.
int runCli(const std::vector<NativeArgument>& arguments);

} // namespace hbk
