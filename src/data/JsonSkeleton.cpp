#include "data/JsonSkeleton.h"

#include "support/Regex.h"
#include "version/Version.h"

#include <optional>
#include <string>

namespace hbk {

namespace {

constexpr const char* kSchemaMessage = "JSON does not contain the minimum Spine skeleton schema.";

// One search over a window that grows: decided once a match is found, or
// once the window is whole. A match found in part of the window is the one
// the whole window gives: each pattern begins with a quoted key and ends at
// a quote or a colon, and no other match can begin inside a match cut short
// by the window's end, so no match found later in the part can hide an
// earlier one that runs past it. The search starts where the pattern's key
// first stands: no match can begin before.
class GrowingSearch {
public:
    GrowingSearch(const Regex& pattern, std::string_view key)
        : pattern_(pattern)
        , key_(key) {}

    bool decided() const { return decided_; }
    // The text of group 1 of the match, when there was one; kept as a copy,
    // since the window moves when it grows.
    const std::optional<std::string>& found() const { return found_; }

    void search(std::string_view window, bool whole) {
        if (decided_) {
            return;
        }
        const std::size_t key = window.find(key_);
        RegexMatch match;
        if (key != std::string_view::npos && searchPattern(window.substr(key), pattern_, match)) {
            found_ = std::string(groupText(match, 1));
        }
        decided_ = whole || found_.has_value();
    }

private:
    const Regex& pattern_;
    std::string_view key_;
    bool decided_ = false;
    std::optional<std::string> found_;
};

} // namespace

JsonCheck inspectJson(PrefixReader& reader, const SupportedVersions& versions) {
    static const Regex schemaPattern = compilePattern(kJsonSchemaPattern);
    static const Regex versionPattern = compilePattern(kJsonVersionPattern);

    GrowingSearch schema(schemaPattern, kJsonSchemaKey);
    GrowingSearch version(versionPattern, kJsonVersionKey);
    for (std::string_view window = reader.look();; window = reader.grow()) {
        const bool whole = reader.complete();
        schema.search(window, whole);
        version.search(window, whole);
        if (schema.decided() && version.decided()) {
            break;
        }
    }
    const bool bonesKey = schema.found().has_value();
    if (!bonesKey || !version.found()) {
        return {bonesKey,
                {DataFormat::Json, DataStatus::InvalidData, std::nullopt, kSchemaMessage}};
    }
    const std::optional<Version> found = parseVersion(*version.found());
    if (!found) {
        return {true,
                {DataFormat::Json, DataStatus::InvalidData, std::nullopt,
                 "Spine JSON version is invalid."}};
    }
    return {true, versions.report(DataFormat::Json, *found)};
}

} // namespace hbk
