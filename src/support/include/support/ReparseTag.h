#pragma once

#include <cstdint>

namespace hbk {

// Whether a Windows reparse point with this tag stands for another name: a
// link, a junction or a mount, which a walk follows to a file but never
// enters as a folder. Other reparse points, such as the placeholders of
// OneDrive and other cloud files, are the files and folders they appear as.
// Wine tags its links with nothing, so a point without a tag is a link.
constexpr bool reparseTagIsLink(std::uint32_t tag) {
    constexpr std::uint32_t kNameSurrogate = 0x20000000; // as IsReparseTagNameSurrogate
    return tag == 0 || (tag & kNameSurrogate) != 0;
}

} // namespace hbk
