#pragma once

#include "support/ByteSource.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace hbk {

// A small file read whole as JSON: the text (of one over the cap, its
// first bytes), and why the document could not be read.
struct SmallJson {
    std::string text;
    // Empty when the document was read; else what went wrong, to follow
    // "could not be read: " ("it is not valid JSON").
    std::string problem;
    bool overCap = false;
};

// Reads the file into the document (discarded when it is not valid JSON).
SmallJson readSmallJson(ByteSource& source, nlohmann::json& document);

// The string at the key of an object, or nothing.
const std::string* stringAt(const nlohmann::json& object, std::string_view key);

// "The file could not be read: it is not valid JSON."
std::string couldNotRead(std::string_view what, std::string_view problem);

} // namespace hbk
