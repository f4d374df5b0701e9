/*
 * Reads a small file whole and parses it as JSON, reporting a problem string instead of throwing.
 * Also offers lookup of a string member and wording for could-not-read messages.
 */
#include "SmallJson.h"

#include "Input.h"

namespace hbk {

SmallJson readSmallJson(ByteSource& source, nlohmann::json& document) {
    SmallJson json;
    SmallFile file = readSmallFile(source);
    json.text = std::move(file.text);
    if (file.overCap) {
        json.problem = overCapProblem();
        json.overCap = true;
        return json;
    }
    // Parsing without exceptions leaves a discarded value on bad input, checked next; over the cap
    // the document is never parsed and keeps what the caller passed in.
    document = nlohmann::json::parse(json.text, nullptr, false);
    if (document.is_discarded()) {
        json.problem = "it is not valid JSON";
    }
    return json;
}

const std::string* stringAt(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(key);
    // The pointer refers into object and is valid only while that object lives unchanged.
    return found != object.end() && found->is_string() ? found->get_ptr<const std::string*>()
                                                       : nullptr;
}

std::string couldNotRead(std::string_view what, std::string_view problem) {
    return "The " + std::string(what) + " could not be read: " + std::string(problem) + ".";
}

} // namespace hbk
