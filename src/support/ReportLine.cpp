/*
 * Judges which characters would break a report line: C0 and C1 controls, DEL, and the Unicode line
 * and paragraph separators, found in UTF-8 text without decoding it fully.
 */
#include "support/ReportLine.h"

namespace hbk {

bool breaksLine(char32_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029;
}

std::size_t lineSafeLength(std::string_view text, Tabs tabs) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const auto next = [&](std::size_t offset) {
            return at + offset < text.size() ? static_cast<unsigned char>(text[at + offset]) : 0;
        };
        // The line breakers above U+007F, as UTF-8: C2 80-9F, E2 80 A8-A9.
        char32_t c = byte;
        // C2 80-9F encodes U+0080 to U+009F, so the second byte is the code point itself; any
        // other byte of 0x80 or above belongs to a harmless character and is skipped.
        if (byte == 0xc2 && next(1) >= 0x80 && next(1) <= 0x9f) {
            c = next(1);
        } else if (byte == 0xe2 && next(1) == 0x80 && (next(2) == 0xa8 || next(2) == 0xa9)) {
            c = next(2) == 0xa8 ? 0x2028 : 0x2029;
        } else if (byte >= 0x80) {
            continue;
        }
        if (breaksLine(c) && !(c == '\t' && tabs == Tabs::Kept)) {
            return at;
        }
    }
    return text.size();
}

} // namespace hbk
