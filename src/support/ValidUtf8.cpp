#include "support/ValidUtf8.h"

#include <boost/locale/utf.hpp>

#include <algorithm>

namespace hbk {

std::string validUtf8(std::string_view text) {
    namespace utf = boost::locale::utf;
    using Utf8 = utf::utf_traits<char>;
    constexpr std::string_view kReplacement = "\xef\xbf\xbd";
    std::string valid;
    valid.reserve(text.size());
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    while (at != end) {
        // ASCII, by far the most of a path, is taken a run at a time.
        const char* const ascii = std::find_if(at, end, [](char c) { return (c & 0x80) != 0; });
        valid.append(at, ascii);
        at = ascii;
        if (at == end) {
            break;
        }
        const char* const start = at;
        const utf::code_point c = Utf8::decode(at, end);
        if (c == utf::illegal || c == utf::incomplete) {
            // The decoder may have read past the byte that went wrong; the
            // next character may begin with it.
            at = start + 1;
            valid += kReplacement;
        } else {
            valid.append(start, at);
        }
    }
    return valid;
}

} // namespace hbk
