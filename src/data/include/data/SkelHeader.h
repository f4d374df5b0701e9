#pragma once

#include "data/DataReport.h"
#include "data/PrefixReader.h"
#include "data/SupportedVersions.h"
#include "version/Version.h"

#include <cstddef>
#include <optional>
#include <string>

namespace hbk {

// The longest string content readSkelString accepts, and the window of the
// fallback scan: a binary header is never read further than two such
// strings with their prefixes.
inline constexpr std::size_t kSkelStringLimit = 4096;
inline constexpr std::size_t kSkelScanWindow = 256;
// Two strings of the longest, with prefixes of five bytes.
inline constexpr std::size_t kSkelReadLimit = 2 * (5 + kSkelStringLimit);

// ECMAScript pattern of the fallback scan: a 3.8 or 4.0 to 4.3 version text,
// the whole match being group 1.
inline constexpr const char* kSkelVersionPattern =
    R"re((3\.8(?:\.\d+)?(?:-[A-Za-z0-9.-]+)?|4\.[0-3](?:\.\d+)?(?:-[A-Za-z0-9.-]+)?))re";

// One length-prefixed string at `offset`: a varint of 1 to 5 bytes holding
// n, then n - 1 content bytes (n = 0 is the null string). Nothing for a
// null, oversized, malformed or truncated string. `offset` moves past
// whatever was read, also when nothing comes of it.
std::optional<std::string> readSkelString(PrefixReader& reader, std::size_t& offset);

// Reads the version from a binary skeleton header: the second length-prefixed
// string, or else a version text within the first kSkelScanWindow bytes;
// never more than kSkelReadLimit bytes. A version found is judged by
// `versions`.
DataReport inspectSkel(PrefixReader& reader, const SupportedVersions& versions = {});

// Where the binary form has kept its version since 4.0: after a hash of
// this many bytes, as a length-prefixed string.
inline constexpr std::size_t kSkelHashSize = 8;

// The version of a header in that form, when the string there is one.
std::optional<Version> readHashedHeaderVersion(PrefixReader& reader);

} // namespace hbk
