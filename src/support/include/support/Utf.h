#pragma once

// Windows only: the one conversion between UTF-8 and UTF-16.
#include <string>
#include <string_view>

namespace hbk {

// Neither direction fails: bytes that are not UTF-8, or an unpaired
// surrogate, become U+FFFD and the text around them stays, so that text
// from outside (a child's arguments, a file name) is never dropped.
std::wstring wideFromUtf8(std::string_view text);
std::string utf8FromWide(std::wstring_view text);

} // namespace hbk
