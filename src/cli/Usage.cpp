/*
 * Builds the short usage list and the full help text from the command table, so both follow what
 * commands() declares. usageText lists each Command entry with its usage or argument text.
 * helpText adds each command's synopsis and summary, and puts Word entries with the same summary
 * on one line. It lists an option shared by several commands once, then the statuses, the exit
 * codes and the platform's install places.
 */
#include "cli/Usage.h"

#include "cli/Commands.h"
#include "cli/Reports.h"
#include "discovery/SpineConventions.h"
#include "probe/SpineCliProbe.h"

#include <algorithm>
#include <iostream>
#include <vector>

namespace hbk {

namespace {

void appendPadded(std::string& text, std::string_view left, std::size_t width,
                  std::string_view right) {
    text += left;
    // Pads the left part to the column: a left part of 10 characters at width 22 gets 12 spaces,
    // and one as wide as the column or wider still gets a single space, so it never runs into the
    // text on its right.
    text.append(width > left.size() ? width - left.size() : 1, ' ');
    text += right;
    text += '\n';
}

// The option with the name of its value, if it takes one.
std::string optionText(const OptionSpec& option) {
    std::string text(option.name);
    if (!option.value.empty()) {
        text += ' ';
        text += option.value;
    }
    return text;
}

std::string synopsis(const Command& command) {
    std::string text = "  halbrook-cli ";
    text += command.name;
    for (const OptionSpec& option : command.options) {
        // An option --x taking a value v shows as " [--x v]", and one taking no value as " [--x]".
        text += " [" + optionText(option) + ']';
    }
    if (!command.arguments.empty()) {
        text += ' ';
        text += command.arguments;
    }
    return text;
}

// An install place as a user of the platform writes it: %NAME% and "\" on
// Windows, $NAME and "/" elsewhere.
std::string placeText(const InstallLocation& location, bool windows) {
    std::string root(location.root);
    // The filesystem root is written as it stands; any other root is a variable name, so root NAME
    // with relative a/b becomes "$NAME/a/b", or "%NAME%\a\b" on Windows.
    if (root != kFileSystemRoot) {
        root = windows ? '%' + root + "%\\" : '$' + root + '/';
    }
    std::string place = root + location.relative;
    if (windows) {
        // Also turns the slashes inside the relative part into backslashes.
        std::replace(place.begin(), place.end(), '/', '\\');
    }
    return place;
}

} // namespace

std::string usageText() {
    std::string text = "Halbrook technical prototype\nUsage:\n";
    for (const Command& command : commands()) {
        if (command.kind != Command::Kind::Command) {
            continue;
        }
        // usage, when set, replaces the argument text in this short list only; the help's synopsis
        // always uses arguments.
        const std::string_view arguments =
            command.usage.empty() ? command.arguments : command.usage;
        text += "  halbrook-cli ";
        text += command.name;
        if (!arguments.empty()) {
            text += ' ';
            text += arguments;
        }
        text += '\n';
    }
    return text;
}

void printUsage() {
    std::cout << usageText();
}

std::string helpText() {
    std::string text = "halbrook-cli " HBK_VERSION
                       ": finds the Spine editor, checks that it runs, and which Spine version\n"
                       "wrote skeleton data.\n\n";
    std::vector<const OptionSpec*> options;
    std::string words;
    std::string wordNames;
    for (auto command = commands().begin(); command != commands().end(); ++command) {
        if (command->kind == Command::Kind::Word) {
            // Words that do the same are named together.
            wordNames += (wordNames.empty() ? "" : ", ") + std::string(command->name);
            const auto next = command + 1;
            // Names gather until the next entry's summary differs or the table ends, so only
            // adjacent words with equal summaries share a line.
            if (next == commands().end() || next->summary != command->summary) {
                appendPadded(words, "  halbrook-cli " + wordNames, 30, command->summary);
                wordNames.clear();
            }
            continue;
        }
        text += synopsis(*command) + "\n      " + std::string(command->summary) + '\n';
        // An option that several commands take is told once, with the
        // most values any of them takes.
        for (const OptionSpec& option : command->options) {
            const auto listed =
                std::find_if(options.begin(), options.end(),
                             [&](const OptionSpec* o) { return o->name == option.name; });
            // The first command to declare an option fixes its place in the list; a later command
            // whose option has more choices replaces it in that place.
            if (listed == options.end()) {
                options.push_back(&option);
            } else if (option.choices.size() > (*listed)->choices.size()) {
                *listed = &option;
            }
        }
    }
    text += words + '\n';
    text += "timeout-ms is " + std::to_string(kDefaultTimeoutMs) +
            " unless given. Options may come before or after the arguments; -- ends them.\n";
    for (const OptionSpec* option : options) {
        appendPadded(text, "  " + optionText(*option), 22, option->help);
    }

    text += "\nprobe statuses:\n";
    // Lists statuses by integer value from 0 through the last enumerator, so each status is shown
    // only if its value lies in that range.
    for (int status = 0; status <= static_cast<int>(ProbeStatus::UnrecognizedOutput); ++status) {
        appendPadded(text, "  " + toString(static_cast<ProbeStatus>(status)), 26,
                     meaningOf(static_cast<ProbeStatus>(status)));
    }
    text += "inspect-data statuses:\n";
    for (int status = 0; status <= static_cast<int>(DataStatus::UnsupportedVersion); ++status) {
        appendPadded(text, "  " + toString(static_cast<DataStatus>(status)), 26,
                     meaningOf(static_cast<DataStatus>(status)));
    }
    text +=
        "\nExit codes: 0 the positive outcome (Spine found, available, every file detected, one\n"
        "runtime declared), 1 a negative one, 2 a usage error.\n";

    const SpineConventions& conventions = platformConventions();
    // Windows is recognised by identity: the conventions returned are compared with the
    // kWindowsConventions object itself, not by content.
    const bool windows = &conventions == &kWindowsConventions;
    text += "\ndetect looks at:\n";
    for (const InstallLocation& location : conventions.installations) {
        text += "  " + placeText(location, windows) + '\n';
    }
    text += "A folder given to probe gives the first of:";
    for (const char* name : conventions.folderExecutables) {
        std::string shown(name);
        if (windows) {
            std::replace(shown.begin(), shown.end(), '/', '\\');
        }
        text += ' ' + shown;
    }
    return text + '\n';
}

} // namespace hbk
