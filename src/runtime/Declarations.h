#pragma once

#include "runtime/Declaration.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace hbk {

// What a version, range or reference says about the runtime, and how.
struct RuntimeReading {
    std::optional<RuntimeVersion> runtime;
    std::string message;
};

// The declared value as a report line can show it: each character that
// breaks a line (support's breaksLine) as U+FFFD, and cut to 200 bytes.
std::string oneLine(std::string_view text);

RuntimeDeclaration declaration(std::string_view package, std::string_view declared,
                               RuntimeReading reading);

// A relevant file that could not be read: nothing declared, and why.
RuntimeDeclaration unreadable(std::string_view package, std::string message);

// The length of the UTF-8 sequence that begins at `at`, and the character
// it encodes; a byte that begins none is taken alone, as itself.
std::pair<std::size_t, char32_t> utf8At(std::string_view text, std::size_t at);

// The text without blanks (space, tab) at either end.
std::string_view trimmed(std::string_view text);

// "The version 4.2.43 gives the runtime 4.2."
std::string versionGives(std::string_view version, RuntimeVersion runtime);

} // namespace hbk
