#pragma once

#include "data/DataReport.h"
#include "probe/ProbeReport.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace hbk {

// The reports as JSON values, with the keys (in the same order) and status
// names of the text reports; versions are strings in their text form, and
// what is absent is null. Paths and text are UTF-8 on every platform.
nlohmann::ordered_json probeJson(const ProbeReport& report);
nlohmann::ordered_json dataJson(const std::filesystem::path& file, const DataReport& report);
nlohmann::ordered_json pathJson(const std::filesystem::path& path);

// The text of a JSON value: text that is not UTF-8 (an edition from Spine's
// output, a POSIX file name) never makes invalid JSON and is never dropped,
// as each invalid byte becomes U+FFFD; control characters are escaped.
std::string jsonText(const nlohmann::ordered_json& value, int indent = -1);

// A JSON array written element by element, one a line, as they are made,
// each appended to the text on its way out: a long list is never held
// whole. "[]" when there is none.
class JsonArrayWriter {
public:
    void add(std::string& out, const nlohmann::ordered_json& element);
    // An element already written as JSON text, on one line.
    void addText(std::string& out, std::string_view element);
    // Closes the array and ends the line.
    void finish(std::string& out) const;

private:
    bool empty_ = true;
};

} // namespace hbk
