/*
 * Parses the words after a command against that command's option table. Each word is a help flag,
 * an option with its value, or a positional argument, and `--` makes every later word positional.
 * A mistake is remembered rather than reported at once, so that help asked for anywhere on the
 * line still wins. value() and jsonRequested() then read the parsed options, and asciiText()
 * narrows an argument for code that compares plain ASCII.
 */
#include "cli/CommandLine.h"

#include <algorithm>
#include <type_traits>

namespace hbk {

namespace {

// An argument compared with ASCII text, unit by unit, in the platform's
// own width.
bool equalsAscii(std::basic_string_view<NativeArgument::value_type> word, std::string_view text) {
    using Unit = std::make_unsigned_t<NativeArgument::value_type>;
    // The four-iterator form also needs the lengths to match, so "-h" never equals "-hx". Both
    // sides are compared as unsigned so that a unit above 0x7f matches the same byte however the
    // char types are signed.
    return std::equal(word.begin(), word.end(), text.begin(), text.end(), [](auto unit, char c) {
        return static_cast<Unit>(unit) == static_cast<unsigned char>(c);
    });
}

bool isHelp(const NativeArgument& word) {
    return equalsAscii(word, "-h") || equalsAscii(word, "--help");
}

bool startsWithDashes(const NativeArgument& word) {
    return word.size() >= 2 && word[0] == '-' && word[1] == '-';
}

} // namespace

std::optional<NativeArgument> CommandLine::value(std::string_view name) const {
    // The search runs from the back, so the last of repeated options wins: "--format text --format
    // json" gives json.
    const auto given = std::find_if(options.rbegin(), options.rend(),
                                    [&](const auto& option) { return option.first == name; });
    if (given == options.rend()) {
        return std::nullopt;
    }
    return given->second;
}

std::optional<CommandLine> parseCommandLine(std::span<const NativeArgument> words,
                                            std::span<const OptionSpec> options) {
    CommandLine line;
    bool wrong = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const NativeArgument& word = words[i];
        if (equalsAscii(word, "--")) {
            // Everything after `--` is positional, even "-h" or "--format".
            line.arguments.insert(line.arguments.end(), words.begin() + static_cast<long>(i) + 1,
                                  words.end());
            break;
        }
        if (isHelp(word)) {
            line.help = true;
            continue;
        }
        // One dash is not enough: "-" or "-x" is a positional argument, and only "-h" of the
        // one-dash words is taken as help.
        if (!startsWithDashes(word)) {
            line.arguments.push_back(word);
            continue;
        }
        // With no '=', equals is npos and the min() keeps the whole word as the name. For
        // "--format=json" it is 8, giving the name "--format" and the value "json".
        const std::size_t equals = word.find('=');
        const std::basic_string_view<NativeArgument::value_type> name(
            word.data(), std::min(equals, word.size()));
        const auto option = std::find_if(options.begin(), options.end(), [&](const OptionSpec& o) {
            return equalsAscii(name, o.name);
        });
        if (option == options.end()) {
            wrong = true;
            continue;
        }
        // An empty value text marks a flag. "--quiet=x" is a mistake but is still recorded, with
        // an empty value.
        if (option->value.empty()) {
            wrong = wrong || equals != NativeArgument::npos;
            line.options.emplace_back(option->name, NativeArgument());
            continue;
        }
        NativeArgument value;
        if (equals != NativeArgument::npos) {
            value = word.substr(equals + 1);
        } else if (i + 1 < words.size()) {
            // The next word is taken as the value even when it starts with dashes. "--format
            // --help" therefore gives the value "--help", which then fails the choices check.
            value = words[++i];
            // Help asked for where a value was due still counts.
            line.help = line.help || isHelp(value);
        } else {
            wrong = true;
            continue;
        }
        // A spec with no choices takes any value. --runtime, for one, is checked by its handler
        // instead.
        if (!option->choices.empty() &&
            std::none_of(option->choices.begin(), option->choices.end(),
                         [&](std::string_view choice) { return equalsAscii(value, choice); })) {
            wrong = true;
            continue;
        }
        line.options.emplace_back(option->name, std::move(value));
    }
    // Help wins over every mistake on the line: it is what was asked for.
    if (wrong && !line.help) {
        return std::nullopt;
    }
    return line;
}

bool jsonRequested(const CommandLine& line) {
    const std::optional<NativeArgument> format = line.value("--format");
    // The value must be exactly "json": an absent option, "text" or any other value means text.
    return format && equalsAscii(*format, "json");
}

std::string asciiText(const NativeArgument& argument) {
    std::string text;
    text.reserve(argument.size());
    for (const auto unit : argument) {
        const auto code = static_cast<std::make_unsigned_t<NativeArgument::value_type>>(unit);
        // Each unit of 0x80 or more becomes one '?', so a character spread over several units
        // gives several '?'.
        text += code < 0x80 ? static_cast<char>(code) : '?';
    }
    return text;
}

} // namespace hbk
