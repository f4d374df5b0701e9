#include "data/JsonSkeleton.h"

#include "support/Regex.h"
#include "version/Version.h"

#include <algorithm>
#include <optional>
#include <string>

namespace hbk {

namespace {

constexpr const char* kSchemaMessage = "JSON does not contain the minimum Spine skeleton schema.";

// One search over a window that grows: decided once a full match is found,
// since more bytes cannot change it (Boost reports the leftmost place where
// anything matches, and a match that began earlier and runs past the bytes
// read so far comes back as a partial one there); otherwise decided only
// when the window is whole, with the search it has always had. The search
// starts where the pattern's key first stands: no match can begin before.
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
        if (key != std::string_view::npos &&
            (whole ? searchPattern(window.substr(key), pattern_, match)
                   : searchPartially(window.substr(key), pattern_, match) && match[0].matched)) {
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
    for (std::size_t size = 4096; !schema.decided() || !version.decided();
         size = std::min(2 * size, kJsonWindow)) {
        const std::string_view window = reader.first(size);
        const bool whole = window.size() < size || size == kJsonWindow;
        schema.search(window, whole);
        version.search(window, whole);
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
