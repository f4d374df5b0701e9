#pragma once

#include "support/ByteSource.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace hbk {

// A small file read whole as JSON: the text (of one over the cap, its
// first bytes) and the document, or why not.
struct SmallJson {
    std::string text;
    nlohmann::json document;
    // Empty when the document was read; else what went wrong, to follow
    // "could not be read: " ("it is not valid JSON").
    std::string problem;
    bool overCap = false;
};

SmallJson readSmallJson(ByteSource& source);

// The string at the key of an object, or nothing.
const std::string* stringAt(const nlohmann::json& object, std::string_view key);

// "The file could not be read: it is not valid JSON."
std::string couldNotRead(std::string_view what, std::string_view problem);

} // namespace hbk
