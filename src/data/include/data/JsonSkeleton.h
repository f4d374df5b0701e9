#pragma once

#include "data/DataReport.h"
#include "data/PrefixReader.h"
#include "data/SupportedVersions.h"

#include <cstddef>
#include <string_view>

namespace hbk {

// Only the start of a JSON skeleton is searched; the rest is never read.
inline constexpr std::size_t kJsonWindow = std::size_t{1} << 20;

// ECMAScript patterns: a "bones" key, and the string value of a "spine" key
// whose group 1 is the version text. Each begins with its key, which a
// match must therefore begin with: the search starts where the key first
// stands, and no key means no match.
inline constexpr std::string_view kJsonSchemaKey = R"("bones")";
inline constexpr const char* kJsonSchemaPattern = R"re("bones"\s*:)re";
inline constexpr std::string_view kJsonVersionKey = R"("spine")";
inline constexpr const char* kJsonVersionPattern =
    R"re("spine"\s*:\s*"(\d+\.\d+(?:\.\d+)?(?:-[^"]+)?)")re";
static_assert(std::string_view(kJsonSchemaPattern).starts_with(kJsonSchemaKey));
static_assert(std::string_view(kJsonVersionPattern).starts_with(kJsonVersionKey));

struct JsonCheck {
    // Whether the window holds a "bones" key: a JSON file without one is no
    // skeleton at all.
    bool bonesKey = false;
    DataReport report;
};

// Looks for a "bones" key and the string value of a "spine" key in the
// first kJsonWindow bytes of the reader, leading blanks included. The
// window is read in growing pieces, and reading stops as soon as both
// searches are decided: the result is exactly that of searching the whole
// window at once. A version found is judged by `versions`.
JsonCheck inspectJson(PrefixReader& reader, const SupportedVersions& versions = {});

} // namespace hbk
