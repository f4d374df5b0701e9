#pragma once

#include <string>
#include <string_view>

namespace hbk {

// The text as valid UTF-8: each byte that does not begin a valid character
// (a stray byte, a sequence cut short, an encoded surrogate, an overlong
// form) becomes U+FFFD, and the rest stays as it is. For text from outside,
// such as a POSIX file name, that goes into a format whose readers expect
// UTF-8.
std::string validUtf8(std::string_view text);

} // namespace hbk
