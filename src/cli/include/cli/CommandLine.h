#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hbk {

// One command-line argument as the platform hands it over: UTF-16 on
// Windows (so that a path outside the ANSI code page arrives whole), bytes
// elsewhere.
using NativeArgument = std::filesystem::path::string_type;

// An option a command takes.
struct OptionSpec {
    std::string_view name;
    // What its value is called in the help; empty for an option that takes
    // no value.
    std::string_view value;
    std::string_view help;
    // The values it takes; empty for any.
    std::span<const std::string_view> choices = {};
};

// A command's words after the command word, sorted out. Options are the
// words that begin with "--", and "-h"; they may come before or after the
// arguments. Every other word is an argument, and so is every word after
// "--". An option's value is the next word, or follows "=" in the same word.
struct CommandLine {
    std::vector<NativeArgument> arguments;
    std::vector<std::pair<std::string_view, NativeArgument>> options;
    // "--help" or "-h", which every command takes.
    bool help = false;

    // The value given last for the option, if it was given.
    std::optional<NativeArgument> value(std::string_view name) const;
};

// Nothing when a word names an option the command does not take, or an
// option lacks its value or has one it does not take: a usage error, unless
// help was asked for anywhere before "--", which wins.
std::optional<CommandLine> parseCommandLine(std::span<const NativeArgument> words,
                                            std::span<const OptionSpec> options);

// Whether the reports are asked for as JSON (--format json) rather than
// as text.
bool jsonRequested(const CommandLine& line);

// The narrow text of an argument that only ASCII parsers read (a time
// limit, a version): ASCII as it is, anything else a byte that none of
// them accepts.
std::string asciiText(const NativeArgument& argument);

} // namespace hbk
