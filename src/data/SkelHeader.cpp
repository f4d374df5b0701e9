#include "data/SkelHeader.h"

#include "support/Regex.h"
#include "version/Version.h"

#include <cstdint>

namespace hbk {

namespace {

std::optional<Version> scanHeaderWindow(PrefixReader& reader) {
    static const Regex headerVersionPattern = compilePattern(kSkelVersionPattern);

    const std::string_view window = reader.first(kSkelScanWindow);
    // A match right after a "." is the tail of a longer dotted number, such
    // as the "4.0" of "4.4.0" or the "4.1" of "4.4.12", not a version of its
    // own: skip it and search on from the next byte.
    std::string_view rest = window;
    RegexMatch match;
    while (searchPattern(rest, headerVersionPattern, match)) {
        const auto start = static_cast<std::size_t>(match[0].first - window.data());
        if (start == 0 || window[start - 1] != '.') {
            return parseVersion(groupText(match, 1));
        }
        rest = window.substr(start + 1);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> readSkelString(PrefixReader& reader, std::size_t& offset) {
    std::uint32_t value = 0;
    for (unsigned shift = 0;; shift += 7) {
        if (shift == 35) {
            return std::nullopt; // a fifth byte that still announces more
        }
        const std::string_view bytes = reader.first(offset + 1);
        if (bytes.size() <= offset) {
            return std::nullopt;
        }
        const auto c = static_cast<unsigned char>(bytes[offset++]);
        // Unsigned shift: the fifth byte's bits beyond bit 31 drop out.
        value |= (static_cast<std::uint32_t>(c) & 0x7Fu) << shift;
        if ((c & 0x80) == 0) {
            break;
        }
    }
    if (value == 0) {
        return std::nullopt;
    }
    const std::uint32_t length = value - 1;
    if (length > kSkelStringLimit) {
        return std::nullopt;
    }
    const std::string_view bytes = reader.first(offset + length);
    if (bytes.size() < offset + length) {
        offset = bytes.size();
        return std::nullopt;
    }
    std::string content(bytes.substr(offset, length));
    offset += length;
    return content;
}

DataReport inspectSkel(PrefixReader& reader, const SupportedVersions& versions) {
    reader.limitTo(kSkelReadLimit);
    // Both reads always happen: the second from wherever the first stopped.
    std::size_t offset = 0;
    const std::optional<std::string> first = readSkelString(reader, offset);
    const std::optional<std::string> second = readSkelString(reader, offset);
    std::optional<Version> version;
    if (first && second) {
        version = parseVersion(*second);
    }
    if (!version) {
        version = scanHeaderWindow(reader);
    }
    if (!version) {
        return DataReport{DataFormat::Skel, DataStatus::InvalidData, std::nullopt,
                          "SKEL header does not contain a valid Spine version."};
    }
    return versions.report(DataFormat::Skel, *version);
}

std::optional<Version> readHashedHeaderVersion(PrefixReader& reader) {
    std::size_t offset = kSkelHashSize;
    const std::optional<std::string> text = readSkelString(reader, offset);
    return text ? parseVersion(*text) : std::nullopt;
}

} // namespace hbk
