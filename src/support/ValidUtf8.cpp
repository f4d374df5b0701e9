#include "support/ValidUtf8.h"

#include <boost/locale/utf.hpp>

namespace hbk {

std::string validUtf8(std::string_view text) {
    namespace utf = boost::locale::utf;
    using Utf8 = utf::utf_traits<char>;
    constexpr std::string_view kReplacement = "\xef\xbf\xbd";
    std::string valid;
    valid.reserve(text.size());
    auto at = text.begin();
    while (at != text.end()) {
        const auto start = at;
        const utf::code_point c = Utf8::decode(at, text.end());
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
