/*
 * Sorts a file name into the JSON form, the binary form or neither by its ending, ignoring the
 * case of ASCII letters only. skeletonNameOf looks only at the last path component and tests
 * ".json" before the two binary endings.
 */
#include "data/SkeletonName.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <type_traits>

namespace hbk {

namespace {

// ASCII letters only: the names are compared as Windows and the asset
// pipelines write them, and no locale takes part.
bool endsWithIgnoringCase(const std::filesystem::path::string_type& name, std::string_view end) {
    if (name.size() < end.size()) {
        return false;
    }
    // Compares the last end.size() units of the name: for "Hero.JSON", the last five units lower
    // to ".json" and match.
    return std::equal(end.begin(), end.end(), name.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char wanted, auto c) {
                          using Unit = std::make_unsigned_t<decltype(c)>;
                          // The unit is made unsigned in its own width before widening, so a byte
                          // above 127 keeps a value from 128 to 255.
                          const auto code = static_cast<unsigned long>(static_cast<Unit>(c));
                          const auto lower = code >= 'A' && code <= 'Z' ? code + ('a' - 'A') : code;
                          return lower == static_cast<unsigned long>(wanted);
                      });
}

} // namespace

SkeletonName skeletonNameOf(const std::filesystem::path& file) {
    const std::filesystem::path filename = file.filename();
    const std::filesystem::path::string_type& name = filename.native();
    if (endsWithIgnoringCase(name, ".json")) {
        return SkeletonName::Json;
    }
    if (endsWithIgnoringCase(name, ".skel") || endsWithIgnoringCase(name, ".skel.bytes")) {
        return SkeletonName::Binary;
    }
    return SkeletonName::None;
}

} // namespace hbk
