/*
 * Holds helpers the declaration readers share: decoding one UTF-8 character, fitting a declared
 * value onto one report line, trimming blanks, and building declarations and their messages.
 * declaration passes both the package and the declared value through oneLine, while unreadable
 * keeps the package as given.
 */
#include "Declarations.h"

#include "support/ReportLine.h"

#include <utility>

namespace hbk {

namespace {

// The byte limit of a value made by oneLine, the cut marker included.
constexpr std::size_t kDeclaredCap = 200;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr std::string_view kCut = "...";

} // namespace

std::pair<std::size_t, char32_t> utf8At(std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    // Bytes below 0xC2 start no sequence here: ASCII, continuation bytes, and the leads C0 and C1.
    // Bytes above 0xF4 start none either; each of these is taken alone.
    if (byte < 0xC2 || byte > 0xF4) {
        return {1, byte};
    }
    const std::size_t length = byte <= 0xDF ? 2 : byte <= 0xEF ? 3 : 4;
    // The lead keeps 0x7F >> length of its bits. For C3 A9 the length is 2 and the mask 0x1F gives
    // 3; (3 << 6) | 0x29 then gives U+00E9.
    char32_t c = byte & (0x7Fu >> length);
    if (at + length > text.size()) {
        return {1, byte};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0u) != 0x80u) {
            return {1, byte};
        }
        c = (c << 6u) | (next & 0x3Fu);
    }
    return {length, c};
}

std::string oneLine(std::string_view text) {
    std::string line;
    // Building stops once the line passes the cap, so at most one character past 200 bytes is
    // added before the cut.
    for (std::size_t at = 0; at < text.size() && line.size() <= kDeclaredCap;) {
        const auto [length, c] = utf8At(text, at);
        line += breaksLine(c) ? kReplacement : text.substr(at, length);
        at += length;
    }
    if (line.size() <= kDeclaredCap) {
        return line;
    }
    // Cut before a character, not inside one.
    std::size_t cut = kDeclaredCap - kCut.size();
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0u) == 0x80u) {
        --cut;
    }
    // For example, 250 ASCII bytes stop at 201, are cut at 197 and end with the three-dot marker:
    // 200 bytes in all.
    line.resize(cut);
    return line + std::string(kCut);
}

RuntimeDeclaration declaration(std::string_view package, std::string_view declared,
                               RuntimeReading reading) {
    return {oneLine(package), oneLine(declared), reading.runtime, std::move(reading.message)};
}

RuntimeDeclaration unreadable(std::string_view package, std::string message) {
    return {std::string(package), "", std::nullopt, std::move(message)};
}

std::string_view trimmed(std::string_view text) {
    // Only space and tab count as blanks; text made only of them gives an empty view.
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string versionGives(std::string_view version, RuntimeVersion runtime) {
    return "The version " + oneLine(version) + " gives the runtime " + runtime.toString() + ".";
}

} // namespace hbk
